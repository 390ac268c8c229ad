// The results pane's memory for its blocks of lines, taken from the system
// in whole pages, free of Qt: posix/ and windows/ give it.
#pragma once

#include <cstddef>

namespace trovask {

// `size` bytes of zeroed memory, aligned to `alignment` (a power of two, a
// multiple of the page size) where the system places memory so, and made
// resident at once where it can; throws std::bad_alloc.
unsigned char* TakePages(std::size_t size, std::size_t alignment);
// Gives back what TakePages took.
void GivePagesBack(unsigned char* pages, std::size_t size);

}  // namespace trovask

#include "ui/pane/PageMemory.h"

#include <windows.h>

#include <new>

namespace trovask {

// Committed at once; placed on the system's 64 KiB boundaries, not the
// alignment asked for, which only lets Linux use huge pages.
unsigned char* TakePages(std::size_t size, std::size_t) {
  void* pages = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!pages) throw std::bad_alloc();
  return static_cast<unsigned char*>(pages);
}

void GivePagesBack(unsigned char* pages, std::size_t) { ::VirtualFree(pages, 0, MEM_RELEASE); }

}  // namespace trovask

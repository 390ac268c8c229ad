#include "ui/pane/PageMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace trovask {

// Aligned so that the kernel can back the block with huge pages, which it is
// offered, and made resident whole: a long listing then costs a few page
// faults, not thousands. A larger region is mapped and its unaligned ends
// given back.
unsigned char* TakePages(std::size_t size, std::size_t alignment) {
  const std::size_t mapped = size + alignment;
  void* region = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<unsigned char*>(region);
  const std::size_t head = (alignment - reinterpret_cast<std::uintptr_t>(start) % alignment) % alignment;
  if (head > 0) munmap(start, head);
  const std::size_t tail = mapped - head - size;
  if (tail > 0) munmap(start + head + size, tail);
  unsigned char* pages = start + head;
  madvise(pages, size, MADV_HUGEPAGE);  // only a hint
#if defined(MADV_POPULATE_WRITE)
  // The block is filled next: its pages are made at once, not one fault per
  // page as the lines reach them (kernels before 5.14 ignore this).
  madvise(pages, size, MADV_POPULATE_WRITE);
#endif
  return pages;
}

void GivePagesBack(unsigned char* pages, std::size_t size) { munmap(pages, size); }

}  // namespace trovask

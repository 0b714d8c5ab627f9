/*
 * Takes blocks of 4 MiB and up from 2 MiB-aligned memory on Linux, smaller ones from malloc;
 * std::free releases either.
 */
#include "source/pixel_memory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zektrel {

std::uint8_t* AllocateLarge(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kHugePage = std::size_t{1} << 21;
  if (bytes >= 2 * kHugePage) {
    // Rounded up to whole huge pages, as aligned_alloc expects: 5 MiB becomes 6.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    if (memory != nullptr) madvise(memory, rounded, MADV_HUGEPAGE);  // advice only
    return static_cast<std::uint8_t*>(memory);
  }
#endif
  return static_cast<std::uint8_t*>(std::malloc(bytes));
}

}  // namespace zektrel

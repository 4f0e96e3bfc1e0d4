#include "sieve/huge_pages.hpp"

#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace series {
namespace {
std::size_t wholeHugePages(std::size_t bytes) {
  return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}
}  // namespace

// Aligned operator new rather than std::aligned_alloc, which the Windows C library lacks.
void* allocateHugePages(std::size_t bytes) {
  const std::size_t whole = wholeHugePages(bytes);
  void* memory = ::operator new (whole, std::align_val_t{kHugePageBytes});
#ifdef __linux__
  // Advice only: where huge pages are off, nothing changes.
  ::madvise(memory, whole, MADV_HUGEPAGE);
#endif
  return memory;
}

void freeHugePages(void* memory) noexcept {
  ::operator delete (memory, std::align_val_t{kHugePageBytes});
}

}  // namespace series

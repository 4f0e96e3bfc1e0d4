// Memory for the sieve's large arrays, in blocks of 2 MiB aligned to 2 MiB that the system may
// back with huge pages: touching them takes one page fault per 2 MiB rather than one per
// 4 KiB. On a virtual machine a fault cost several microseconds, and the megabytes of sieving
// primes and buckets of one run took thousands of them.
#pragma once

#include <cstddef>

namespace series {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Arrays below this size come from the ordinary allocator: a huge page would waste memory.
inline constexpr std::size_t kSmallestHugeArray = kHugePageBytes;

// bytes rounded up to whole huge pages, aligned to one.
void* allocateHugePages(std::size_t bytes);
void freeHugePages(void* memory) noexcept;

// An allocator for containers that may grow large: huge pages from kSmallestHugeArray bytes.
template <typename T>
struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U>
  explicit HugePageAllocator(const HugePageAllocator<U>& /*other*/) noexcept {}

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kSmallestHugeArray) return static_cast<T*>(::operator new(bytes));
    return static_cast<T*>(allocateHugePages(bytes));
  }
  void deallocate(T* memory, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kSmallestHugeArray) {
      ::operator delete(memory);
    } else {
      freeHugePages(memory);
    }
  }

  friend bool operator==(const HugePageAllocator&, const HugePageAllocator&) { return true; }
};

}  // namespace series

// The per-class sieve segment: crossing off p walks each class array with step p, starting at
// the first multiple p·t ≥ low with t ≡ c/p (mod 18).
#include "count/class_sieve.hpp"

#include <algorithm>

namespace series::count {

ClassSieve::ClassSieve(std::uint32_t bitsPerClass) : bits_(bitsPerClass) {
  for (int cls = 0; cls < kClassCount; ++cls) {
    words_[cls].resize(bits_ / 64);
    counters_[cls].resize(bits_ / kBlockBits);
  }
}

void ClassSieve::reset(std::uint64_t low) {
  low_ = low;
  for (int cls = 0; cls < kClassCount; ++cls) {
    std::fill(words_[cls].begin(), words_[cls].end(), ~0ull);
    std::fill(counters_[cls].begin(), counters_[cls].end(), kBlockBits);
    remaining_[cls] = bits_;
  }
}

void ClassSieve::cross(std::uint64_t p) {
  const int pCls = classOf(p);
  const std::uint64_t tMin = low_ <= p ? 1 : (low_ + p - 1) / p;
  for (int cls = 0; cls < kClassCount; ++cls) {
    const std::uint64_t e = kResidueClasses[kClassProduct[cls][kClassInverse[pCls]]];
    const std::uint64_t t = tMin + (e + 18 - tMin % 18) % 18;
    std::uint64_t* words = words_[cls].data();
    std::uint32_t* counters = counters_[cls].data();
    std::uint64_t removed = 0;
    for (std::uint64_t i = (p * t - low_ - kResidueClasses[cls]) / 18; i < bits_; i += p) {
      const std::uint64_t bit = 1ull << (i % 64);
      const std::uint64_t present = (words[i / 64] & bit) != 0;
      words[i / 64] &= ~bit;
      counters[i / kBlockBits] -= static_cast<std::uint32_t>(present);
      removed += present;
    }
    remaining_[cls] -= removed;
  }
}

}  // namespace series::count

// One segment [low, low + 18·W) of the sieve of the special leaves, kept as six bit arrays of W
// bits, one per class c mod 18 (bit i is n = low + c + 18·i), with a counter of the set bits per
// 512-bit block so that φ(v; c) within the segment costs a few counter reads and popcounts.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "count/residue_classes.hpp"

namespace series::count {

class ClassSieve {
 public:
  static constexpr std::uint32_t kBlockBits = 512;

  explicit ClassSieve(std::uint32_t bitsPerClass);

  std::uint64_t low() const { return low_; }
  std::uint64_t high() const { return low_ + 18ull * bits_; }
  std::uint64_t remaining(int cls) const { return remaining_[cls]; }

  // Starts the segment at low (a multiple of 18) with the numbers free of 2, 3, 5, 7, 11, 13
  // present, copied from a pattern of period 5005 in j.
  void reset(std::uint64_t low);
  // Removes the multiples of the prime p ≥ 5 (p itself included).
  void cross(std::uint64_t p);

  // Reads counts of one class at ascending positions.
  class Cursor {
   public:
    Cursor(const ClassSieve& sieve, int cls) : sieve_(sieve), cls_(cls) {}
    // The numbers of the class left in [low, v], low ≤ v < high, v not below the last call's.
    std::uint64_t countUpTo(std::uint64_t v) {
      const std::uint64_t offset = v - sieve_.low_;
      const std::uint64_t c = kResidueClasses[cls_];
      if (offset < c) return 0;
      const std::uint64_t i = (offset - c) / 18;
      const std::uint64_t target = i / 64;
      const std::uint64_t* words = sieve_.words_[cls_].data();
      const std::uint32_t* counters = sieve_.counters_[cls_].data();
      constexpr std::uint64_t kBlockWords = kBlockBits / 64;
      // Whole blocks by their counters, the rest word by word; never read twice.
      while (word_ < target) {
        if (word_ % kBlockWords == 0 && word_ + kBlockWords <= target) {
          acc_ += counters[word_ / kBlockWords];
          word_ += kBlockWords;
        } else {
          acc_ += static_cast<std::uint64_t>(__builtin_popcountll(words[word_++]));
        }
      }
      const unsigned bit = static_cast<unsigned>(i % 64);
      const std::uint64_t mask = bit == 63 ? ~0ull : (2ull << bit) - 1;
      return acc_ + static_cast<std::uint64_t>(__builtin_popcountll(words[target] & mask));
    }

   private:
    const ClassSieve& sieve_;
    int cls_;
    std::uint64_t word_ = 0;  // words before it are in acc_
    std::uint64_t acc_ = 0;
  };

 private:
  std::uint32_t bits_;
  std::uint64_t low_ = 0;
  std::array<std::vector<std::uint64_t>, 6> pattern_;  // bit j: c + 18·j free of 5 .. 13
  std::array<std::vector<std::uint64_t>, 6> words_;
  std::array<std::vector<std::uint32_t>, 6> counters_;
  std::array<std::uint64_t, 6> remaining_{};
};

}  // namespace series::count

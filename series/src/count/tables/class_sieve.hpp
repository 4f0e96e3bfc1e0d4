// One segment [low, low + M·W) of the sieve of the special leaves, kept as one bit array of W
// bits per class c mod M (bit i is n = low + c + M·i), with a counter of the set bits per
// 256-bit block, which crossing off keeps current. Before the leaves of one prime are read the
// counters are summed into prefix counts, so that φ(v; c) within the segment is one prefix
// count and five popcounts. The classes' blocks lie side by side, because a count of several
// classes reads all of them at one v.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "count/count_assert.hpp"
#include "count/tables/class_count_sums.hpp"
#include "count/tables/residue_classes.hpp"

namespace series::count {

template <SievedModulus M>
class ClassSieve {
 public:
  static constexpr std::uint32_t kBlockBits = 256;
  static constexpr std::uint32_t kBlockWords = kBlockBits / 64;

  explicit ClassSieve(std::uint32_t bitsPerClass);

  std::uint64_t low() const { return low_; }
  std::uint64_t high() const { return low_ + M::kModulus * bits_; }
  std::uint64_t remaining(int cls) const { return remaining_[cls]; }

  // Starts the segment at low (a multiple of M) with the numbers free of 2, 3, 5, 7, 11, 13
  // present, copied from a pattern of period 5005 in j.
  void reset(std::uint64_t low);
  // Removes the multiples of the prime p ≥ 5 (p itself included).
  void cross(std::uint64_t p);

  // Sums the block counters of every class into prefix counts, for the blocks up to vHigh:
  // until the next reset or cross, count() then reads any position up to there in a fixed
  // number of steps, without branches.
  void countBlocks(std::uint64_t vHigh);

  // The numbers of class cls left in [low, v], low ≤ v ≤ vHigh < high, as of the last
  // countBlocks(vHigh).
  std::uint64_t count(std::uint64_t v, int cls) const {
    PRIMECHECK_ASSERT(low_ <= v && v <= countedHigh_ && v < high());
    const std::uint64_t offset = v - low_;
    const std::uint64_t c = M::residueOf(cls);
    if (offset < c) return 0;
    const std::uint64_t i = (offset - c) / M::kModulus;
    const std::uint64_t block = i / kBlockBits;
    const std::uint64_t* words = blockOf(block, cls);
    const std::uint64_t lastWord = i / 64 % kBlockWords;
    std::uint64_t sum = prefix_[block * kLanes + static_cast<std::uint64_t>(cls)];
    for (std::uint64_t w = 0; w < kBlockWords; ++w)
      sum += static_cast<std::uint64_t>(
          __builtin_popcountll(words[w] & (0 - static_cast<std::uint64_t>(w < lastWord))));
    return sum + static_cast<std::uint64_t>(
                     __builtin_popcountll(words[lastWord] & (~0ull >> (63 - i % 64))));
  }

  // count(v, cls) for every class at once (ClassCountSums::addBlockAt reads them).
  void countAll(std::uint64_t v, ClassSums<M>& counts) const {
    ClassCountSums<M> sums;
    addAll(v, sums);
    counts = sums.sums();
  }

  // Adds the classes' counts at v to sums (class_count_sums.hpp), as of the last countBlocks.
  template <typename Sums>
  void addAll(std::uint64_t v, Sums& sums) const {
    PRIMECHECK_ASSERT(low_ <= v && v <= countedHigh_ && v < high());
    const std::uint64_t offset = v - low_;
    const std::uint64_t q = offset / M::kModulus;
    const std::uint64_t block = q / kBlockBits;
    sums.addBlockAt(blockOf(block, 0), prefix_.data() + block * kLanes, q, offset % M::kModulus);
  }

 private:
  static_assert(kBlockWords == kSieveBlockWords);

  std::uint32_t bits_;
  std::uint64_t low_ = 0;
  static constexpr std::uint64_t kClasses = M::kClasses;
  // 1/M mod 5, for the crossing off's steps that skip the multiples of 5.
  static constexpr std::uint64_t kInverseMod5 = [] {
    std::uint64_t inverse = 1;
    while (M::kModulus * inverse % 5 != 1) ++inverse;
    return inverse;
  }();
  std::array<std::vector<std::uint64_t>, kClasses> pattern_;  // bit j: c + M·j free of 5 .. 13
  // The kBlockWords words of block k of class cls: [k][cls][word].
  std::uint64_t* blockOf(std::uint64_t block, int cls) {
    return words_.data() + (block * kClasses + static_cast<std::uint64_t>(cls)) * kBlockWords;
  }
  const std::uint64_t* blockOf(std::uint64_t block, int cls) const {
    return words_.data() + (block * kClasses + static_cast<std::uint64_t>(cls)) * kBlockWords;
  }
  // Where word w of a class lies, counted from the class's first word blockOf(0, cls).
  static constexpr std::uint64_t placeOfWord(std::uint64_t w) {
    return w / kBlockWords * (kClasses * kBlockWords) + w % kBlockWords;
  }

  std::vector<std::uint64_t> words_;  // [block][class][word]
  // Per block the classes side by side (eight lanes, two unused mod 18), so that the prefix
  // counts of all of them are one pass of vector additions.
  static constexpr std::uint64_t kLanes = kSieveBlockLanes;
  std::vector<std::uint32_t> counters_;  // [block][class]: set bits in the block
  std::vector<std::uint32_t> prefix_;    // [block][class]: set bits before the block
  std::array<std::uint64_t, kClasses> remaining_{};
  // The vHigh of the last countBlocks, to which reads are good (0: none since a reset or cross).
  std::uint64_t countedHigh_ = 0;
};

}  // namespace series::count

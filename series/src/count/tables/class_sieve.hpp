// One segment [low, low + 18·W) of the sieve of the special leaves, kept as six bit arrays of W
// bits, one per class c mod 18 (bit i is n = low + c + 18·i), with a counter of the set bits per
// 256-bit block, which crossing off keeps current. Before the leaves of one prime are read the
// counters are summed into prefix counts, so that φ(v; c) within the segment is one prefix
// count and five popcounts. The six classes' blocks lie side by side, because a count of
// several classes reads all six at one v.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "count/tables/class_count_sums.hpp"
#include "count/tables/residue_classes.hpp"

namespace series::count {

class ClassSieve {
 public:
  static constexpr std::uint32_t kBlockBits = 256;
  static constexpr std::uint32_t kBlockWords = kBlockBits / 64;

  explicit ClassSieve(std::uint32_t bitsPerClass);

  std::uint64_t low() const { return low_; }
  std::uint64_t high() const { return low_ + kSeriesStep * bits_; }
  std::uint64_t remaining(int cls) const { return remaining_[cls]; }

  // Starts the segment at low (a multiple of 18) with the numbers free of 2, 3, 5, 7, 11, 13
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
    const std::uint64_t offset = v - low_;
    const std::uint64_t c = residueOf(cls);
    if (offset < c) return 0;
    const std::uint64_t i = (offset - c) / kSeriesStep;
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

  // count(v, cls) for the six classes at once (ClassCountSums::addBlockAt reads them).
  void countAll(std::uint64_t v, std::array<std::uint64_t, 6>& counts) const {
    ClassCountSums sums;
    addAll(v, sums);
    counts = sums.sums();
  }

  // Adds the six counts at v to sums (class_count_sums.hpp), as of the last countBlocks.
  template <typename Sums>
  void addAll(std::uint64_t v, Sums& sums) const {
    const std::uint64_t offset = v - low_;
    const std::uint64_t q = offset / kSeriesStep;
    const std::uint64_t block = q / kBlockBits;
    sums.addBlockAt(blockOf(block, 0), prefix_.data() + block * kLanes, q, offset % kSeriesStep);
  }

 private:
  static_assert(kBlockWords == kSieveBlockWords);

  std::uint32_t bits_;
  std::uint64_t low_ = 0;
  std::array<std::vector<std::uint64_t>, 6> pattern_;  // bit j: c + 18·j free of 5 .. 13
  // The kBlockWords words of block k of class cls: [k][cls][word].
  std::uint64_t* blockOf(std::uint64_t block, int cls) {
    return words_.data() + (block * kClassCount + static_cast<std::uint64_t>(cls)) * kBlockWords;
  }
  const std::uint64_t* blockOf(std::uint64_t block, int cls) const {
    return words_.data() + (block * kClassCount + static_cast<std::uint64_t>(cls)) * kBlockWords;
  }
  // Where word w of a class lies, counted from the class's first word blockOf(0, cls).
  static constexpr std::uint64_t placeOfWord(std::uint64_t w) {
    return w / kBlockWords * (static_cast<std::uint64_t>(kClassCount) * kBlockWords) +
           w % kBlockWords;
  }

  std::vector<std::uint64_t> words_;  // [block][class][word]
  // Per block the six classes side by side (eight lanes, two unused), so that the prefix
  // counts of all six are one pass of vector additions.
  static constexpr std::uint64_t kLanes = kSieveBlockLanes;
  std::vector<std::uint32_t> counters_;  // [block][class]: set bits in the block
  std::vector<std::uint32_t> prefix_;    // [block][class]: set bits before the block
  std::array<std::uint64_t, 6> remaining_{};
};

}  // namespace series::count

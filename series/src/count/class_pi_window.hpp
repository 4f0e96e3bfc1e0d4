// π(v; c) − π(low − 1; c) for the six classes and v in a window [low, high) that moves up the
// number line: the window's primes, one bit each in groups of 64 numbers per class
// (class_pi_group.hpp), counted from the window's start. The tables up to y end at y; windows
// serve the reads beyond it one stretch at a time, in a few groups that stay in cache, and
// whoever merges the windows' results adds the counts below each window's start.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "count/class_pi_group.hpp"

namespace series::count {

class ClassPiWindow {
 public:
  // Numbers per group: windows start at multiples of it.
  static constexpr std::uint64_t kGroupNumbers = kSeriesStep * 64;

  // Fills the window [low, high) with its primes; low is a multiple of kGroupNumbers.
  void fill(std::uint64_t low, std::uint64_t high);

  std::uint64_t low() const { return low_; }
  std::uint64_t high() const { return high_; }
  // The window's primes per class.
  const std::array<std::uint64_t, 6>& totals() const { return totals_; }

  // The primes of class cls in [low, v], low ≤ v < high.
  std::uint64_t count(std::uint64_t v, int cls) const {
    const std::uint64_t offset = v - low_;
    if (offset < residueOf(cls)) return 0;
    const std::uint64_t j = (offset - residueOf(cls)) / kSeriesStep;  // bits 0..j count
    const ClassPiWord& word = groups_[j / 64].words[cls];
    return word.before +
           static_cast<std::uint64_t>(__builtin_popcountll(word.bits & (~0ull >> (63 - j % 64))));
  }

  // count(v, cls) for the six classes at once: with v − low = 18·q + r, class c counts its
  // bits up to q when r ≥ c and up to q − 1 when r < c, in the same group.
  void countAll(std::uint64_t v, std::array<std::uint64_t, 6>& counts) const {
    const std::uint64_t offset = v - low_;
    if (offset < kSeriesStep - 1) {
      for (int cls = 0; cls < kClassCount; ++cls) counts[cls] = count(v, cls);
      return;
    }
    const std::uint64_t q = offset / kSeriesStep, r = offset % kSeriesStep;
    const ClassPiGroup& group = groups_[q / 64];
    const std::uint64_t upToQ = ~0ull >> (63 - q % 64);
    for (int cls = 0; cls < kClassCount; ++cls) {
      const std::uint64_t mask = upToQ >> static_cast<unsigned>(r < residueOf(cls));  // no branch
      counts[cls] = group.words[cls].before +
                    static_cast<std::uint64_t>(__builtin_popcountll(group.words[cls].bits & mask));
    }
  }

 private:
  std::uint64_t low_ = 0, high_ = 0;
  std::array<std::uint64_t, 6> totals_{};
  std::vector<ClassPiGroup> groups_;
};

}  // namespace series::count

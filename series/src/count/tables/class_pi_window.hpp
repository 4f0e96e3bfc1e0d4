// π(v; c) − π(low − 1; c) for the six classes and v in a window [low, high) that moves up the
// number line: the window's primes, one bit each in groups of 64 numbers per class
// (class_pi_group.hpp), counted from the window's start. The tables up to y end at y; windows
// serve the reads beyond it one stretch at a time, in a few groups that stay in cache, and
// whoever merges the windows' results adds the counts below each window's start.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "count/tables/class_pi_group.hpp"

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
    return countThrough(groups_, (offset - residueOf(cls)) / kSeriesStep, cls);
  }

  // count(v, cls) for the six classes at once.
  void countAll(std::uint64_t v, std::array<std::uint64_t, 6>& counts) const {
    const std::uint64_t offset = v - low_;
    countAllAt(groups_, offset / kSeriesStep, offset % kSeriesStep, counts);
  }

  // Adds the six counts at v to sums (class_count_sums.hpp).
  template <typename Sums>
  void addAll(std::uint64_t v, Sums& sums) const {
    const std::uint64_t offset = v - low_;
    sums.addAt(groups_, offset / kSeriesStep, offset % kSeriesStep);
  }

 private:
  std::uint64_t low_ = 0, high_ = 0;
  std::array<std::uint64_t, 6> totals_{};
  std::vector<ClassPiGroup> groups_;
};

}  // namespace series::count

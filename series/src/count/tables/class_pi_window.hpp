// π(v; c) − π(low − 1; c) for the classes mod M and v in a window [low, high) that moves up the
// number line: the window's primes, one bit each in groups of 64 numbers per class
// (class_pi_group.hpp), counted from the window's start. The tables up to y end at y; windows
// serve the reads beyond it one stretch at a time, in a few groups that stay in cache, and
// whoever merges the windows' results adds the counts below each window's start.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "count/count_assert.hpp"
#include "count/tables/class_pi_group.hpp"

namespace series::count {

template <SievedModulus M>
class ClassPiWindow {
 public:
  // Numbers per group: windows start at multiples of it.
  static constexpr std::uint64_t kGroupNumbers = M::kModulus * 64;

  // Fills the window [low, high) with its primes; low is a multiple of kGroupNumbers.
  void fill(std::uint64_t low, std::uint64_t high);

  std::uint64_t low() const { return low_; }
  std::uint64_t high() const { return high_; }
  // The window's primes per class.
  const std::array<std::uint64_t, M::kClasses>& totals() const { return totals_; }

  // The primes of class cls in [low, v], low ≤ v < high.
  std::uint64_t count(std::uint64_t v, int cls) const {
    PRIMECHECK_ASSERT(low_ <= v && v < high_);
    const std::uint64_t offset = v - low_;
    if (offset < M::residueOf(cls)) return 0;
    return countThrough<M>(groups_, (offset - M::residueOf(cls)) / M::kModulus, cls);
  }

  // count(v, cls) for every class at once.
  void countAll(std::uint64_t v, std::array<std::uint64_t, M::kClasses>& counts) const {
    PRIMECHECK_ASSERT(low_ <= v && v < high_);
    const std::uint64_t offset = v - low_;
    countAllAt<M>(groups_, offset / M::kModulus, offset % M::kModulus, counts);
  }

  // Adds the classes' counts at v to sums (class_count_sums.hpp).
  template <typename Sums>
  void addAll(std::uint64_t v, Sums& sums) const {
    PRIMECHECK_ASSERT(low_ <= v && v < high_);
    const std::uint64_t offset = v - low_;
    sums.addAt(groups_, offset / M::kModulus, offset % M::kModulus);
  }

 private:
  std::uint64_t low_ = 0, high_ = 0;
  std::array<std::uint64_t, M::kClasses> totals_{};
  std::vector<ClassPiGroup<M>> groups_;
};

}  // namespace series::count

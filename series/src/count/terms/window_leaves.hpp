// The special leaves q·p_b, q prime, p_b² ≥ z, whose v = x/(p_b·q) lies in [y + 1, p_b²): easy in
// kind (φ from π(v)), but beyond the table up to y. They are read from windows of the primes
// (ClassPiWindow) that walk up [y + 1, √x), every p_b's leaves of a window at once, so that the
// sieve of [1, x/z] reads only the hard leaves, v ≥ p_b². The windows are cut into tasks of
// about equal work; a task starts from the per-class counts of the primes below it, taken before
// the tasks run (each task's primes counted by the pool's workers side by side, then added up
// in order), so that the tasks stand alone and their sums add.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "count/tables/class_pi_window.hpp"
#include "count/tables/leaf_tables.hpp"
#include "count/tables/residue_classes.hpp"
#include "tasks/task_pool.hpp"

namespace series::count {

// The b from which on p_b² ≥ z (b > the wheel's primes): the leaves of these b have prime m only,
// every prime q in (p_b, y].
template <SievedModulus M>
std::uint32_t firstPrimeLeafB(const LeafTables<M>& t);

// The prime leaves of p_b (p_b² ≥ y) that the sieve reads: q ≤ this bound, where v ≥ p_b².
template <CountedX X>
std::uint64_t hardPrimeLeafBound(X x, std::uint64_t y, std::uint64_t pb);

template <CountedX X, SievedModulus M>
class WindowLeaves {
 public:
  WindowLeaves(X x, const LeafTables<M>& t, const ClassList& targets);

  // Cuts the windows into tasks for about tasksPerThread·threads tasks; weights in the easy
  // leaves' units (a leaf is one).
  void planTasks(unsigned threads, double tasksPerThread, std::vector<double>& weights);
  // The primes below each task's start, per class: needed before any task runs. Counted on the
  // pool's workers, which ask whether to stop between windows; false when stopped.
  bool countPrimesBeforeTasks(tasks::TaskPool& pool);
  // About how much work countPrimesBeforeTasks is, in the tasks' units.
  double primeCountWeight() const;
  // Adds task i's leaves to sum; false when stopped.
  bool addLeavesOf(std::size_t task, tasks::TaskWorker& worker, SignedCounts& sum) const;

  // Every window leaf, task after task in one thread: for the tests.
  SignedCounts allLeaves() const;

 private:
  using PrimesBefore = std::array<std::uint64_t, M::kClasses>;

  // The window that starts at low ends here.
  std::uint64_t windowEnd(std::uint64_t low) const;
  // About how much work counting the primes of [low, high) is, in leaves.
  double primesWeight(std::uint64_t low, std::uint64_t high) const;
  // About how much work the window [low, high) is, in leaves.
  double windowWeight(std::uint64_t low, std::uint64_t high, double leavesScale) const;
  // The first b whose leaves may reach below p_b² from v ≥ low.
  std::uint32_t firstBFor(std::uint64_t low) const;
  // Adds the leaves of the windows from low to high (window starts), with the primes below low.
  bool addLeavesBetween(std::uint64_t low, std::uint64_t high, PrimesBefore before,
                        tasks::TaskWorker* worker, SignedCounts& sum) const;
  template <int kFixedTargets, typename Sums>
  void addWindow(const ClassPiWindow<M>& window, const PrimesBefore& before,
                 SignedCounts& sum) const;

  X x_;
  const LeafTables<M>& t_;
  ClassList targets_;
  std::uint32_t firstB_ = 0, endB_ = 0;    // the b with window leaves: [firstB_, endB_)
  std::vector<std::uint64_t> xOverP_;      // [b − firstB_]: ⌊x/p_b⌋
  std::uint64_t vLow_ = 0, vEnd_ = 0;      // the windows cover [vLow_, vEnd_)
  std::vector<std::uint64_t> taskStarts_;  // the tasks' v, and vEnd_ last
  std::vector<PrimesBefore> before_;       // [task]: the primes ≥ 5 below its start
};

}  // namespace series::count

// The terms of the per-class Meissel-Lehmer formula (see residue_prime_count.hpp), each run as
// tasks of the pool that record their results in the count's state, from which a stopped term
// resumes; false when the count was stopped. A count's slice runs only its slice of each term's
// tasks (work_slice.hpp). The terms' values are read from the state once every slice's tasks
// are in it (termsOf). Each term is summed for the target classes only; the other classes'
// sums are left 0.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "count/state/count_state.hpp"
#include "count/tables/leaf_tables.hpp"
#include "count/tables/residue_classes.hpp"
#include "series/count_team.hpp"
#include "series/progress_observer.hpp"
#include "tasks/task_pool.hpp"

namespace series::count {

// Per-class counts as wide as x, the entries past the modulus's classes 0.
template <CountedX X>
using ClassCounts = std::array<X, kMostClasses>;

// The count of the classes mod M (bit i of classes: the class of M::residueOf(i)) with a given
// y, x^(1/3) ≤ y ≤ √x and 17 ≤ y (x ≥ 1000), for 64-bit x or for 128-bit x with x/y < 2^50
// (every x below 10^22 with chooseY's y); primeCountsMod18 takes chooseY's y, the tests any
// other. A state that has begun must be of this x, y, modulus and classes: the count goes on
// from it. Without a state the count keeps one of its own. A state kept outside the count or a
// team takes the classes mod 18 only (std::invalid_argument for another modulus).
template <CountedX X, SievedModulus M = Mod18>
std::optional<ClassCounts<X>> primeCountsWithY(X x, std::uint64_t y, unsigned threads,
                                               ProgressObserver* observer, ClassSet classes,
                                               SharedCountState* state = nullptr,
                                               CountTeam* team = nullptr);

using tasks::TaskPool;
using tasks::TaskWorker;

// S1: Σ μ(n) φ(x/n, 6; c/n) over squarefree n ≤ z whose prime factors lie in (13, y].
template <CountedX X, SievedModulus M>
bool ordinaryLeaves(X x, const LeafTables<M>& tables, const ClassList& targets, TaskPool& pool,
                    SharedCountState& state);

// The special leaves whose φ needs the segmented sieve of [1, x/z]: every leaf of the p_b with
// p_b² < z (composite m possible), and prime m with x/(m·p_b) ≥ p_b².
template <CountedX X, SievedModulus M>
bool sievedLeaves(X x, const LeafTables<M>& tables, const ClassList& targets, TaskPool& pool,
                  SharedCountState& state);

// The special leaves m = q prime, p_b² ≥ z, with x/(p_b·q) < p_b²: φ from π(v; c), read from the
// table up to y and from windows of the primes beyond it. The pool's progress runs from
// phaseBegin to phaseEnd over the term, the count of the primes before the windows' tasks first.
template <CountedX X, SievedModulus M>
bool easyLeaves(X x, const LeafTables<M>& tables, const ClassList& targets, TaskPool& pool,
                SharedCountState& state, double phaseBegin = 0, double phaseEnd = 1);

// P2(x, y; c): the n ≤ x in class c that are products of two primes p ≤ q, both above y.
template <CountedX X, SievedModulus M>
bool twoPrimeProducts(X x, const LeafTables<M>& tables, const ClassList& targets, TaskPool& pool,
                      SharedCountState& state);
// P2's value from its chunks' counts, every chunk counted.
template <SievedModulus M>
SignedCounts twoPrimeProductsOf(const KeptResultsState<ProductChunkCounts>& chunks,
                                const LeafTables<M>& tables, const ClassList& targets);

// The observer's stop request as buildLeafTables asks it; none without an observer. The tables
// come before every term, and past 10^19 they take seconds (tens of seconds near 10^22): every
// kObserverPeriod the observer is also told that no progress is made yet, so that a display
// shows the count under way from the start.
inline std::function<bool()> stopAsked(ProgressObserver* observer) {
  if (observer == nullptr) return {};
  using Clock = std::chrono::steady_clock;
  return [observer, nextProgress = Clock::now() + kObserverPeriod]() mutable {
    if (const Clock::time_point now = Clock::now(); now >= nextProgress) {
      observer->progress(0.0);
      nextProgress = now + kObserverPeriod;
    }
    return observer->stopRequested();
  };
}

// Runs this state's slice of the four terms in turn, their progress told as fractions of the
// count's; false when stopped.
template <CountedX X, SievedModulus M>
bool runTerms(X x, const LeafTables<M>& tables, const ClassList& targets, TaskPool& pool,
              SharedCountState& state);

// The four terms added up per target class, from a state that holds every task of the count.
template <CountedX X, SievedModulus M>
ClassCounts<X> countsOf(const CountState& state, const LeafTables<M>& tables,
                        const ClassList& targets);

}  // namespace series::count

// The state of a count of π(x; 18, a) part way through, enough to resume it with the same
// result: what is counted (x, y, the classes and the workers its tasks were planned for) and
// the state of each of its four terms (term_state.hpp). The workers record into one shared
// state under a lock as tasks end; any other thread may take a consistent copy meanwhile.
// A count shared by several processes gives each a state of its slice's tasks; the first
// slice's state absorbs the others', and then holds the whole count.
#pragma once

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "count/state/term_state.hpp"
#include "count/state/work_slice.hpp"

namespace series::count {

struct CountState {
  UInt128 x = 0;
  std::uint64_t y = 0;  // 0: the count has not begun
  // The modulus of the classes; a state is saved and sent for the classes mod 18 only.
  std::uint64_t modulus = kSeriesStep;
  ClassSet classes = 0;
  // The easy leaves and the two-prime products cut their tasks by the number of workers; a
  // resumed count keeps the cut of the first run whatever its own number of threads.
  unsigned planWorkers = 0;
  WorkSlice slice;  // the tasks this state's count runs: the whole count by default
  SummedTermState ordinaryLeaves;
  SummedTermState easyLeaves;
  MergedTermState sievedLeaves;
  KeptResultsState<ProductChunkCounts> twoPrimeProducts;
  // A shared count's sieved leaves: the slice's runs of segments, each merged from its own
  // start; slice 0 gathers every slice's runs into sievedLeaves.
  std::vector<MergedTermState> sievedRuns;

  bool begun() const { return y != 0; }

  // Every task of every term recorded: the count's result can be read.
  bool complete() const {
    auto all = [](const std::vector<bool>& finished) {
      return std::find(finished.begin(), finished.end(), false) == finished.end();
    };
    return all(ordinaryLeaves.finished) && all(easyLeaves.finished) && sievedLeaves.complete() &&
           std::all_of(twoPrimeProducts.results.begin(), twoPrimeProducts.results.end(),
                       [](const auto& r) { return r.has_value(); });
  }

  // Takes in another slice's state of the same count.
  void absorb(const CountState& other) {
    if (other.x != x || other.y != y || other.modulus != modulus || other.classes != classes ||
        other.planWorkers != planWorkers)
      throw std::invalid_argument("a share of another count cannot be added to this one");
    ordinaryLeaves.absorb("ordinary leaves", other.ordinaryLeaves);
    easyLeaves.absorb("easy leaves", other.easyLeaves);
    twoPrimeProducts.absorb("two-prime products", other.twoPrimeProducts);
    sievedRuns.insert(sievedRuns.end(), other.sievedRuns.begin(), other.sievedRuns.end());
  }

  // Once every slice is absorbed: the sieved leaves' runs merged in segment order.
  void gatherSievedRuns() {
    if (sievedRuns.empty()) return;
    std::sort(sievedRuns.begin(), sievedRuns.end(),
              [](const auto& a, const auto& b) { return a.firstSegment < b.firstSegment; });
    std::size_t primes = 0;
    for (const MergedTermState& run : sievedRuns) primes = std::max(primes, run.base.size());
    sievedLeaves = MergedTermState{};
    sievedLeaves.begin("sieved leaves", sievedRuns.front().segments, primes);
    for (const MergedTermState& run : sievedRuns)
      sievedLeaves.absorb("sieved leaves", run, ClassList(classes), quotientTableOf(modulus));
    sievedRuns.clear();
  }

  bool operator==(const CountState&) const = default;
};

class SharedCountState {
 public:
  SharedCountState() = default;
  explicit SharedCountState(CountState saved) : state_(std::move(saved)) {}

  CountState snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
  }
  // Runs change(state) under the lock and returns a copy of what it returns.
  template <typename Change>
  auto update(Change&& change) {
    std::lock_guard lock(mutex_);
    return std::forward<Change>(change)(state_);
  }

 private:
  mutable std::mutex mutex_;
  CountState state_;
};

}  // namespace series::count

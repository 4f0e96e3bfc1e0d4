// The state of a count of π(x; 18, a) part way through, enough to resume it with the same
// result: what is counted (x, y, the classes and the workers its tasks were planned for) and
// the state of each of its four terms (term_state.hpp). The workers record into one shared
// state under a lock as tasks end; any other thread may take a consistent copy meanwhile.
#pragma once

#include <mutex>
#include <utility>

#include "count/term_state.hpp"

namespace series::count {

struct CountState {
  UInt128 x = 0;
  std::uint64_t y = 0;  // 0: the count has not begun
  ClassSet classes = 0;
  // The easy leaves and the two-prime products cut their tasks by the number of workers; a
  // resumed count keeps the cut of the first run whatever its own number of threads.
  unsigned planWorkers = 0;
  SummedTermState ordinaryLeaves;
  SummedTermState easyLeaves;
  MergedTermState sievedLeaves;
  KeptResultsState<ProductChunkCounts> twoPrimeProducts;

  bool begun() const { return y != 0; }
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

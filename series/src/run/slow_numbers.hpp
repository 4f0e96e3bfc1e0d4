// SlowNumbers: which numbers past 2^64 the workers are judging and since when, so that the run's
// thread can tell the observer about one that has taken more than a few seconds (a factorisation
// of a hundred digits can take minutes). Each worker holds a slot of its own; a slot is set and
// cleared once per number, under a lock nobody holds for long.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "numbers/big_whole.hpp"

namespace series {

class SlowNumbers {
 public:
  using Clock = std::chrono::steady_clock;

  // A slot for the calling worker.
  std::size_t enrol();
  void start(std::size_t slot, const BigWhole& q, Clock::time_point now = Clock::now());
  void finish(std::size_t slot);

  struct Slowest {
    BigWhole q;
    Clock::duration elapsed;
  };
  // The number judged the longest, if it has taken at least threshold.
  std::optional<Slowest> slowest(Clock::duration threshold, Clock::time_point now = Clock::now());

 private:
  struct Slot {
    BigWhole q;
    Clock::time_point started;
    bool busy = false;
  };
  std::mutex mutex_;
  std::vector<Slot> slots_;
};

}  // namespace series

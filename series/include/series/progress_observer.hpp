// The observer of the engine's long computations that are not runs (prime counts, the race of
// the classes): told the fraction done and asked whether to stop, from the calling thread only,
// every kObserverPeriod.
#pragma once

#include <chrono>

namespace series {

// How often a long computation tells its observer the progress and asks it whether to stop: a
// stop lands within about this time, and the calls cost nothing next to it.
inline constexpr std::chrono::milliseconds kObserverPeriod{50};

class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  virtual void progress(double doneFraction) = 0;  // 0 … 1, never decreasing
  virtual bool stopRequested() = 0;
  // An observer that answers true is asked after every task of a task pool ends, before
  // another starts, rather than every kObserverPeriod: its stop then lands exactly where it
  // asks for it, whatever the machine's speed (a test's stop at a chosen point of a count).
  virtual bool watchesEveryTask() const { return false; }
};

}  // namespace series

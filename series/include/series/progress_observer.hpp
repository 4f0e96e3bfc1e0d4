// The observer of the engine's long computations that are not runs (prime counts, the race of
// the classes): told the share done and asked whether to stop, from the calling thread only,
// about every 50 ms.
#pragma once

namespace series {

class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  virtual void progress(double doneFraction) = 0;  // 0 … 1, never decreasing
  virtual bool stopRequested() = 0;
};

}  // namespace series

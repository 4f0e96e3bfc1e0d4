// A progress observer for one phase of a longer computation: passes the phase's own fraction done
// on as a fraction of the whole, [begin, end] of 0 … 1, and the stop request back unchanged.
#pragma once

#include <algorithm>

#include "series/progress_observer.hpp"

namespace series::race {

class PhaseObserver : public ProgressObserver {
 public:
  explicit PhaseObserver(ProgressObserver* whole) : whole_(whole) {}

  void setPhase(double begin, double end) { begin_ = begin, end_ = end; }
  void progress(double doneFraction) override {
    if (whole_ == nullptr) return;
    reported_ = std::max(reported_, std::clamp(begin_ + (end_ - begin_) * doneFraction, 0.0, 1.0));
    whole_->progress(reported_);
  }
  bool stopRequested() override { return whole_ != nullptr && whole_->stopRequested(); }

 private:
  ProgressObserver* whole_;
  double begin_ = 0, end_ = 1;
  double reported_ = 0;
};

}  // namespace series::race

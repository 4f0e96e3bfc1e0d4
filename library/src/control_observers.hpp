// The engine's observers made from a Control: progress forwarded to its callback, a stop asked of
// its stop token. After the engine returns, stopped() tells whether it ended on that stop.
#pragma once

#include "primecheck/primecheck.hpp"
#include "series/calculation_run.hpp"
#include "series/progress_observer.hpp"

namespace primecheck::detail {

class ControlObserver final : public series::ProgressObserver {
 public:
  explicit ControlObserver(const Control& control) : control_(control) {}
  void progress(double doneFraction) override {
    if (control_.progress) control_.progress(doneFraction);
  }
  bool stopRequested() override {
    stopped_ = stopped_ || control_.stop.stop_requested();
    return stopped_;
  }
  bool stopped() const { return stopped_; }

 private:
  const Control& control_;
  bool stopped_ = false;
};

class ControlRunObserver final : public series::RunObserver {
 public:
  explicit ControlRunObserver(const Control& control) : control_(control) {}
  void progress(series::WholeNumber handled, series::WholeNumber total) override {
    if (control_.progress && total > 0)
      control_.progress(static_cast<double>(handled) / static_cast<double>(total));
  }
  bool stopRequested() override { return control_.stop.stop_requested(); }

 private:
  const Control& control_;
};

// Throws Stopped when the engine's answer was nothing because of a stop.
template <typename Optional>
auto valueOrStopped(Optional&& answer) {
  if (!answer) throw Stopped();
  return *std::forward<Optional>(answer);
}

}  // namespace primecheck::detail

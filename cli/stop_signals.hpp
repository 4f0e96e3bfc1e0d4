// SIGINT and SIGTERM while a run lasts: the handler only records the signal, and the run, which
// asks between two numbers, stops as the window's stop button stops it. The first signal puts
// the default action back, so a second one ends the process at once.
#pragma once

#include <csignal>

namespace cli {

class StopSignals {
 public:
  StopSignals();   // installs the handler
  ~StopSignals();  // restores what was there before
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The number of the signal received, or 0.
  static int received();

 private:
  struct sigaction previousInterrupt_ {};
  struct sigaction previousTerminate_ {};
};

}  // namespace cli

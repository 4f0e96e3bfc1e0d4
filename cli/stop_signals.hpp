// SIGINT, SIGTERM and SIGHUP while a run lasts: the handler only records the signal, and the run,
// which asks between two numbers, stops as the window's stop button stops it. A second signal is
// recorded the same way, so that none can end the process before the lines made and the stop
// line are written. On Windows Ctrl-Break stops the run too.
#pragma once

#include <csignal>

namespace cli {

class StopSignals {
 public:
  StopSignals();   // installs the handler
  ~StopSignals();  // restores what was there before
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The number of the first signal received, or 0.
  static int received();

 private:
#ifdef _WIN32
  using Handler = void (*)(int);
  Handler previous_[3] = {};  // SIGINT, SIGBREAK, SIGTERM (stop_signals_windows.cpp)
#else
  struct sigaction previous_[3] = {};  // SIGINT, SIGTERM, SIGHUP (stop_signals.cpp)
#endif
};

}  // namespace cli

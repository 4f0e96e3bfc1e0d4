// SIGINT, SIGTERM and SIGHUP while a run lasts: the handler only records the signal, and the run,
// which asks between two numbers, stops as the window's stop button stops it. A second signal is
// recorded the same way, so that none can end the process before the lines made and the stop
// line are written. On Windows Ctrl-Break stops the run too.
#pragma once

#include <csignal>
#include <functional>

namespace cli {

class StopSignals {
 public:
  StopSignals();   // installs the handler
  ~StopSignals();  // restores what was there before
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The number of the first signal received, or 0. With a listener (below) set and no signal
  // of its own, the first signal that the listener reports.
  static int received();

  // A process that shares its work with others (the ranks of an MPI job) hears their stops
  // too: listener returns the signal that stopped another one, or 0, and is asked on the thread
  // that calls received(). Empty: none.
  static void listenToOthers(std::function<int()> listener);

 private:
#ifdef _WIN32
  using Handler = void (*)(int);
  Handler previous_[3] = {};  // SIGINT, SIGBREAK, SIGTERM (stop_signals_windows.cpp)
#else
  struct sigaction previous_[3] = {};  // SIGINT, SIGTERM, SIGHUP (stop_signals.cpp)
#endif
};

}  // namespace cli

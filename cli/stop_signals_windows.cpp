// StopSignals on Windows: the C runtime's signal(), which calls the handler for Ctrl-C (SIGINT)
// and Ctrl-Break (SIGBREAK) on a thread of its own, and puts the default action back first: the
// handler installs itself again, so that a second Ctrl-C too only asks the run to stop.
#include <csignal>
#include <iterator>
#include <utility>

#include "stop_signals.hpp"

namespace cli {
namespace {

volatile std::sig_atomic_t receivedSignal = 0;

// The first signal is the one that stopped the run, and its number makes the exit status.
extern "C" void recordSignal(int signal) {
  std::signal(signal, recordSignal);
  if (receivedSignal == 0) receivedSignal = signal;
}

std::function<int()>& othersListener() {
  static std::function<int()> listener;
  return listener;
}

constexpr int kStopSignals[] = {SIGINT, SIGBREAK, SIGTERM};

}  // namespace

StopSignals::StopSignals() {
  receivedSignal = 0;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    previous_[i] = std::signal(kStopSignals[i], recordSignal);
    // A signal the caller ignores stays ignored.
    if (previous_[i] == SIG_IGN) std::signal(kStopSignals[i], SIG_IGN);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    if (previous_[i] != SIG_ERR) std::signal(kStopSignals[i], previous_[i]);
  }
}

int StopSignals::received() {
  if (receivedSignal == 0 && othersListener()) {
    // Kept as if it had come here: the run's status and stop line follow from it.
    if (const int other = othersListener()(); other != 0 && receivedSignal == 0)
      receivedSignal = other;
  }
  return receivedSignal;
}

void StopSignals::listenToOthers(std::function<int()> listener) {
  othersListener() = std::move(listener);
}

}  // namespace cli

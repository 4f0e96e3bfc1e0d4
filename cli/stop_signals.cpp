#include "stop_signals.hpp"

#include <cstddef>
#include <iterator>
#include <utility>

namespace cli {
namespace {

volatile std::sig_atomic_t receivedSignal = 0;

// The first signal is the one that stopped the run, and its number makes the exit status.
extern "C" void recordSignal(int signal) {
  if (receivedSignal == 0) receivedSignal = signal;
}

std::function<int()>& othersListener() {
  static std::function<int()> listener;
  return listener;
}

// SIGHUP: the terminal closed, an ssh session dropped; the run stops and saves as for SIGTERM.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

StopSignals::StopSignals() {
  receivedSignal = 0;
  struct sigaction action {};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  // Every signal is recorded, the second too: the default action would end the process with
  // lines still unwritten, while the stop it asks for takes effect within a fraction of a second.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], nullptr, &previous_[i]);
    // A signal the caller ignores (a background job's SIGINT, nohup's SIGHUP) stays ignored.
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &previous_[i], nullptr);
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

#include "stop_signals.hpp"

#include <utility>

namespace cli {
namespace {

volatile std::sig_atomic_t receivedSignal = 0;

// The first signal is the one that stopped the run, and its number makes the exit status.
extern "C" void recordSignal(int signal) {
  if (receivedSignal == 0) receivedSignal = signal;
}

}  // namespace

StopSignals::StopSignals() {
  receivedSignal = 0;
  struct sigaction action {};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  // Every signal is recorded, the second too: the default action would end the process with
  // lines still unwritten, while the stop it asks for takes effect within a fraction of a second.
  action.sa_flags = SA_RESTART;
  for (auto [signal, previous] :
       {std::pair{SIGINT, &previousInterrupt_}, std::pair{SIGTERM, &previousTerminate_}}) {
    sigaction(signal, nullptr, previous);
    // A signal the caller ignores (a background job's SIGINT) stays ignored.
    if (previous->sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &previousInterrupt_, nullptr);
  sigaction(SIGTERM, &previousTerminate_, nullptr);
}

int StopSignals::received() { return receivedSignal; }

}  // namespace cli

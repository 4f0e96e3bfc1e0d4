// Stopping a computation inside PARI. A factorisation can take minutes and PARI has no stop
// flag of its own, so a stop is delivered as a signal to each worker thread that is inside a
// PARI call; the engine's handler leaves the call by PARI's own error jump, which runInPari
// catches. PARI's critical sections (its allocations) hold the signal back until they end.
// Nothing else of the process sees the signal, and PARI's own handlers are never installed.
#pragma once

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <vector>

namespace series {

// A real-time signal that only the engine sends, with pthread_kill, to its own enrolled threads.
inline int pariStopSignal() { return SIGRTMIN + 3; }

// One per run, shared by its workers. Made only where PARI is used: it loads the PARI module
// (pari_module.hpp), whose handler of pariStopSignal() it installs.
class PariStop {
 public:
  PariStop();
  PariStop(const PariStop&) = delete;
  PariStop& operator=(const PariStop&) = delete;

  // Makes the calling thread one that requestStop() interrupts, until it withdraws. A thread
  // must withdraw before it ends.
  void enrol();
  void withdraw();

  // From any thread: every later runInPari returns Stopped at once, and every one under way
  // is interrupted.
  void requestStop();
  bool stopRequested() const { return stopped_.load(); }

 private:
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::vector<pthread_t> threads_;
};

enum class PariOutcome { Done, Stopped, Failed };

// The rest is the PARI module's own (pari_interrupt.cpp).

// Installs the handler of pariStopSignal() once for the process.
void installPariStopHandler();

// Runs body(context) on a thread with PARI in use. body may only call PARI and write plain
// values: a stop or a PARI error leaves it at any point by a long jump, past every destructor.
// PARI's stack is reset after an error or a stop, not after Done.
PariOutcome runInPari(const PariStop& stop, void (*body)(void*), void* context);

template <typename Body>
PariOutcome runInPari(const PariStop& stop, Body& body) {
  return runInPari(
      stop, [](void* context) { (*static_cast<Body*>(context))(); }, &body);
}

}  // namespace series

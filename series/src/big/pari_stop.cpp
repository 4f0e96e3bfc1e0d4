// The stop signal is a real-time signal that only the engine sends, with pthread_kill, to its
// own enrolled threads. Its handler acts only while its thread is inside runInPari's body;
// elsewhere the stop flag, checked before every call, does the work.
#include "big/pari_stop.hpp"

#include <pari/pari.h>

#include <algorithm>
#include <csignal>

namespace series {
namespace {

thread_local volatile std::sig_atomic_t insidePari = 0;
thread_local volatile std::sig_atomic_t interrupted = 0;

int stopSignal() { return SIGRTMIN + 3; }

extern "C" void interruptPari(int signal) {
  if (!insidePari) return;
  // Inside a PARI allocation: PARI raises the signal again when the allocation ends.
  if (PARI_SIGINT_block) {
    PARI_SIGINT_pending = signal;
    return;
  }
  insidePari = 0;
  interrupted = 1;
  longjmp(*iferr_env, e_MISC);
}

void installHandlerOnce() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = interruptPari;
    sigemptyset(&action.sa_mask);
    // The handler leaves by a long jump that does not restore the signal mask: the signal must
    // not be blocked while it runs.
    action.sa_flags = SA_NODEFER | SA_RESTART;
    sigaction(stopSignal(), &action, nullptr);
    return true;
  }();
  (void)installed;
}

}  // namespace

PariStop::PariStop() { installHandlerOnce(); }

void PariStop::enrol() {
  std::lock_guard lock(mutex_);
  threads_.push_back(pthread_self());
}

void PariStop::withdraw() {
  std::lock_guard lock(mutex_);
  const pthread_t self = pthread_self();
  std::erase_if(threads_, [&](pthread_t thread) { return pthread_equal(thread, self); });
}

void PariStop::requestStop() {
  stopped_.store(true);
  std::lock_guard lock(mutex_);
  for (const pthread_t thread : threads_) pthread_kill(thread, stopSignal());
}

PariOutcome runInPari(const PariStop& stop, void (*body)(void*), void* context) {
  const pari_sp stackTop = avma;
  volatile PariOutcome outcome = PariOutcome::Done;
  interrupted = 0;
  pari_CATCH(CATCH_ALL) {
    insidePari = 0;
    outcome = interrupted ? PariOutcome::Stopped : PariOutcome::Failed;
    set_avma(stackTop);
  }
  pari_TRY {
    insidePari = 1;
    // A stop requested after this test finds insidePari set when its signal arrives.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (stop.stopRequested()) {
      outcome = PariOutcome::Stopped;
    } else {
      body(context);
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    insidePari = 0;
  }
  pari_ENDCATCH return outcome;
}

}  // namespace series

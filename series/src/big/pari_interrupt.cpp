// The handler of the stop signal, in the PARI module. It acts only while its thread is inside
// runInPari's body; elsewhere the stop flag, checked before every call, does the work. The
// thread-locals below live in the module's own TLS block, which a thread first touches when it
// calls usePariOnThisThread(), before it enrols: the handler never meets them unallocated.
#include <pari/pari.h>

#include <csignal>

#include "big/pari_stop.hpp"

namespace series {
namespace {

thread_local volatile std::sig_atomic_t insidePari = 0;
thread_local volatile std::sig_atomic_t interrupted = 0;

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

}  // namespace

void installPariStopHandler() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = interruptPari;
    sigemptyset(&action.sa_mask);
    // The handler leaves by a long jump that does not restore the signal mask: the signal must
    // not be blocked while it runs.
    action.sa_flags = SA_NODEFER | SA_RESTART;
    sigaction(pariStopSignal(), &action, nullptr);
    return true;
  }();
  (void)installed;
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

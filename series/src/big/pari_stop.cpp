// The stop's side in the engine: the threads to interrupt and the flag. The handler that the
// signal reaches is the PARI module's (pari_interrupt.cpp).
#include "big/pari_stop.hpp"

#include <algorithm>

#include "big/pari_module.hpp"

namespace series {

PariStop::PariStop() { pariCalls().installStopHandler(); }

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
  for (const pthread_t thread : threads_) pthread_kill(thread, pariStopSignal());
}

}  // namespace series

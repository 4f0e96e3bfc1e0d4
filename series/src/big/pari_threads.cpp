// The home thread initialises PARI and then only answers requests for thread stacks; it ends
// with the process. Stacks start at 8 MB and grow on demand up to 1 GB of address space (only
// what is touched is memory).
#include "big/pari_threads.hpp"

#include <pari/pari.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace series {
namespace {

constexpr std::size_t kInitialStack = std::size_t{8} << 20;
constexpr std::size_t kLargestStack = std::size_t{1} << 30;
// Primes PARI keeps for its trial division.
constexpr ulong kPariPrimeLimit = 1u << 20;

void discardText(const char*) {}
void discardCharacter(char) {}
void noFlush() {}
PariOUT silentOutput = {discardCharacter, discardText, noFlush};

class PariHome {
 public:
  static PariHome& instance() {
    // Never destroyed: worker threads may end (and free their stacks) during exit.
    static PariHome* home = new PariHome;
    return *home;
  }

  void allocate(pari_thread& thread) {
    std::unique_lock lock(mutex_);
    requestDone_.wait(lock, [&] { return request_ == nullptr; });
    request_ = &thread;
    requestMade_.notify_all();
    requestDone_.wait(lock, [&] { return request_ != &thread; });
  }

 private:
  PariHome() { std::thread(&PariHome::serve, this).detach(); }

  void serve() {
    // INIT_DFTm only: the defaults, but neither PARI's signal handlers nor its error recovery
    // (the engine catches every error itself).
    pari_init_opts(kInitialStack, kPariPrimeLimit, INIT_DFTm);
    pariOut = &silentOutput;
    pariErr = &silentOutput;
    DEBUGMEM = 0;
    // Factors come back as Baillie-PSW probable primes; the engine proves them itself, most
    // of them far more cheaply than PARI's general proof (proven_primes.cpp).
    factor_proven = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      requestMade_.wait(lock, [&] { return request_ != nullptr; });
      pari_thread_valloc(request_, kInitialStack, kLargestStack, nullptr);
      request_ = nullptr;
      requestDone_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable requestMade_;
  std::condition_variable requestDone_;
  pari_thread* request_ = nullptr;
};

class ThreadStack {
 public:
  ThreadStack() {
    PariHome::instance().allocate(thread_);
    pari_thread_start(&thread_);
  }
  ~ThreadStack() {
    pari_thread_close();
    pari_thread_free(&thread_);
  }
  ThreadStack(const ThreadStack&) = delete;
  ThreadStack& operator=(const ThreadStack&) = delete;

 private:
  pari_thread thread_{};
};

}  // namespace

void usePariOnThisThread() { thread_local ThreadStack stack; }

}  // namespace series

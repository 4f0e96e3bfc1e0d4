// The home thread initialises PARI and then only answers requests for thread stacks; it ends
// with the process. Stacks start at 8 MB and grow on demand up to 1 GB of address space (only
// what is touched is memory); where the address space is limited (ulimit -v) and 1 GB cannot be
// reserved, up to a quarter of that, and so on down to 8 MB. A stack that cannot be had at all
// ends the run with "Out of memory" (PARI's own error would jump to nowhere: it has no error
// recovery of its own here).
#include "big/pari_threads.hpp"

#include <pari/pari.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "series/errors.hpp"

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

  // False when no stack could be reserved.
  bool allocate(pari_thread& thread) {
    std::unique_lock lock(mutex_);
    requestDone_.wait(lock, [&] { return request_ == nullptr; });
    request_ = &thread;
    requestMade_.notify_all();
    requestDone_.wait(lock, [&] { return request_ != &thread; });
    return granted_;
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
      granted_ = false;
      for (std::size_t largest = kLargestStack; !granted_ && largest >= kInitialStack; largest /= 4)
        granted_ = reserve(*request_, largest);
      request_ = nullptr;
      requestDone_.notify_all();
    }
  }

  // A stack of up to largest bytes for the thread; false when PARI could not reserve it.
  static bool reserve(pari_thread& thread, std::size_t largest) {
    volatile bool reserved = false;
    pari_CATCH(CATCH_ALL) { reserved = false; }
    pari_TRY {
      pari_thread_valloc(&thread, kInitialStack, largest, nullptr);
      reserved = true;
    }
    pari_ENDCATCH return reserved;
  }

  std::mutex mutex_;
  std::condition_variable requestMade_;
  std::condition_variable requestDone_;
  pari_thread* request_ = nullptr;
  bool granted_ = false;
};

class ThreadStack {
 public:
  ThreadStack() {
    if (!PariHome::instance().allocate(thread_)) throw RunError("Out of memory");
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

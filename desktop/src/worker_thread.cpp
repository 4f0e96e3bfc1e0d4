/*
 * Runs one piece of work on its own thread and publishes how it ended: run stores the failure and
 * the returned flag under one lock, then wakes the waiters.
 */
#include "desktop/worker_thread.hpp"

#include <exception>
#include <utility>

namespace desktop {

WorkerThread::~WorkerThread() {
  requestStop();
  // The thread is not joinable if start was never called.
  if (thread_.joinable()) thread_.join();
}

void WorkerThread::start(std::function<void()> work) {
  thread_ = std::thread([this, work = std::move(work)] { run(work); });
}

void WorkerThread::run(const std::function<void()>& work) {
  std::optional<std::string> failure;
  try {
    work();
  } catch (const std::exception& error) {
    // The engine's errors, and also a failed allocation: the thread must not end by an exception.
    failure = error.what();
  }
  {
    std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
    returned_ = true;
  }
  returnedCondition_.notify_all();
}

bool WorkerThread::returned() {
  std::lock_guard lock(mutex_);
  return returned_;
}

bool WorkerThread::waitUntilReturned(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate lets a wait begun after the return succeed at once, and makes a spurious wake-up
  // keep waiting.
  return returnedCondition_.wait_for(lock, timeout, [this] { return returned_; });
}

std::optional<std::string> WorkerThread::failure() {
  std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace desktop

// WorkerThread: the frame the windows' workers share (a run's, the race's). One thread does the
// work while the window's thread reads its progress and may ask it to stop, both through atomics;
// an exception that escapes the work ends it with its message as the failure, and the window
// learns, by polling or by waiting, that the work has returned.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace desktop {

class WorkerThread {
 public:
  WorkerThread() = default;
  // Asks the work to stop and waits for its thread. A worker holds its frame as its last member,
  // so that the thread has ended before anything the work uses goes.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts the work on the thread; called once, when everything the work uses exists.
  void start(std::function<void()> work);

  void requestStop() { stop_.store(true, std::memory_order_relaxed); }
  bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }
  // The share of the work done, from 0 to 1: set by the work, read by the window.
  void setDoneFraction(double fraction) {
    doneFraction_.store(fraction, std::memory_order_relaxed);
  }
  double doneFraction() const { return doneFraction_.load(std::memory_order_relaxed); }

  bool returned();
  // True when the work has returned within the timeout.
  bool waitUntilReturned(std::chrono::milliseconds timeout);
  // Once returned: the message (UTF-8) of the exception that ended the work, if one did.
  std::optional<std::string> failure();

 private:
  void run(const std::function<void()>& work);

  std::mutex mutex_;
  std::condition_variable returnedCondition_;
  bool returned_ = false;
  std::optional<std::string> failure_;
  std::atomic<bool> stop_{false};
  std::atomic<double> doneFraction_{0};
  std::thread thread_;
};

}  // namespace desktop

// The task pool: workers take task indices from an atomic counter; the calling thread wakes
// every 50 ms to report done/total weight and to ask the observer whether to stop.
#include "count/task_runner.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>

namespace series::count {

void TaskRunner::report(double fraction) {
  if (observer_ == nullptr) return;
  const double overall = std::clamp(phaseBegin_ + (phaseEnd_ - phaseBegin_) * fraction, 0.0, 1.0);
  reported_ = std::max(reported_, overall);
  observer_->progress(reported_);
}

namespace {
thread_local double creditedByTask = 0;  // of the task running on this thread
}

void TaskRunner::credit(double weight) {
  creditedByTask += weight;
  done_.fetch_add(weight);
}

bool TaskRunner::run(const std::vector<double>& weights,
                     const std::function<void(std::size_t)>& task) {
  if (stopped()) return false;
  const double total = std::max(1e-300, std::accumulate(weights.begin(), weights.end(), 0.0));
  std::atomic<std::size_t> next{0};
  done_.store(0);
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = std::max(1u, threads_);

  auto work = [&] {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= weights.size() || stopped()) break;
      creditedByTask = 0;
      task(i);
      done_.fetch_add(weights[i] - creditedByTask);  // C++20 atomic<double>
    }
    std::lock_guard lock(mutex);
    if (--running == 0) finished.notify_all();
  };
  std::vector<std::jthread> workers;
  for (unsigned t = 0; t < std::max(1u, threads_); ++t) workers.emplace_back(work);

  std::unique_lock lock(mutex);
  while (running > 0) {
    finished.wait_for(lock, std::chrono::milliseconds(50));
    if (running == 0) break;
    lock.unlock();
    report(done_.load() / total);
    if (observer_ != nullptr && observer_->stopRequested()) stop_.store(true);
    lock.lock();
  }
  lock.unlock();
  workers.clear();
  if (stopped()) return false;
  report(1.0);
  return true;
}

}  // namespace series::count

// Workers take task indices from an atomic counter; the calling thread sleeps on a condition
// variable and wakes every kObserverPeriod to report done/total weight and ask whether to stop,
// or, for an observer that watches every task, whenever a task has ended, while the worker
// that ended it waits for the answer before taking another.
#include "tasks/task_pool.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace series::tasks {

unsigned threadsOrEveryCore(unsigned threads) {
  return threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
}

void TaskWorker::credit(double weight) {
  credited_ += weight;
  pool_->done_.fetch_add(weight);
}

TaskPool::TaskPool(unsigned threads, ProgressObserver* observer)
    : workers_(std::max(1u, threads)), observer_(observer) {}

void TaskPool::report(double fraction) {
  if (observer_ == nullptr) return;
  const double overall = std::clamp(phaseBegin_ + (phaseEnd_ - phaseBegin_) * fraction, 0.0, 1.0);
  reported_ = std::max(reported_, overall);
  observer_->progress(reported_);
}

bool TaskPool::run(const std::vector<double>& weights, const Task& task) {
  if (stopped()) return false;
  const double total = std::max(1e-300, std::accumulate(weights.begin(), weights.end(), 0.0));
  std::atomic<std::size_t> next{0};
  done_.store(0);
  std::mutex mutex;
  std::condition_variable finished;  // a worker left, or (watching every task) a task ended
  std::condition_variable answered;  // the observer was asked after the tasks ended so far
  unsigned running = workers_;
  const bool everyTask = observer_ != nullptr && observer_->watchesEveryTask();
  std::size_t ended = 0, asked = 0;  // tasks ended, and ended when the observer was last asked

  // The first error of a task (out of memory, say) stops the others and is thrown from here:
  // escaping a worker thread it would end the process.
  std::exception_ptr error;
  auto work = [&](unsigned index) {
    TaskWorker worker(*this, index);
    try {
      for (;;) {
        const std::size_t i = next.fetch_add(1);
        if (i >= weights.size() || stopped()) break;
        worker.credited_ = 0;
        task(worker, i);
        done_.fetch_add(weights[i] - worker.credited_);  // C++20 atomic<double>
        if (everyTask) {
          std::unique_lock lock(mutex);
          const std::size_t ticket = ++ended;
          finished.notify_all();
          answered.wait(lock, [&] { return asked >= ticket; });
        }
      }
    } catch (...) {
      stop_.store(true);
      std::lock_guard lock(mutex);
      if (!error) error = std::current_exception();
    }
    std::lock_guard lock(mutex);
    if (--running == 0) finished.notify_all();
  };
  std::vector<std::jthread> threads;
  threads.reserve(workers_);
  try {
    for (unsigned t = 0; t < workers_; ++t) threads.emplace_back(work, t);
  } catch (const std::system_error& failure) {
    // No thread more (a limit on threads or on address space): the workers made take every
    // task; with none the count cannot run.
    if (threads.empty())
      throw std::runtime_error(std::string("cannot start a worker thread: ") +
                               failure.code().message());
    std::lock_guard lock(mutex);
    running -= workers_ - static_cast<unsigned>(threads.size());
  }

  std::unique_lock lock(mutex);
  while (running > 0) {
    if (everyTask) {
      finished.wait(lock, [&] { return running == 0 || ended > asked; });
    } else {
      finished.wait_for(lock, kObserverPeriod);
    }
    if (running == 0) break;
    const std::size_t endedNow = ended;
    lock.unlock();
    report(done_.load() / total);
    if (observer_ != nullptr && observer_->stopRequested()) stop_.store(true);
    lock.lock();
    asked = endedNow;
    answered.notify_all();
  }
  lock.unlock();
  threads.clear();
  if (error) std::rethrow_exception(error);
  if (stopped()) return false;
  report(1.0);
  return true;
}

}  // namespace series::tasks

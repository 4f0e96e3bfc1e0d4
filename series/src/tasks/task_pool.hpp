// TaskPool: runs a list of independent tasks on worker threads while the calling thread tells
// the progress (by the tasks' estimated weights) and forwards a stop request, every
// kObserverPeriod or, for an observer that watches every task, after each task.
// Each worker is a TaskWorker that the task receives: its index selects the per-worker state
// the caller keeps (a sieve, a partial sum), so nothing hides in thread-local storage.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "series/progress_observer.hpp"

namespace series {

namespace tasks {

class TaskPool;

// The workers of a computation asked for `threads`: 0 means one per core.
unsigned threadsOrEveryCore(unsigned threads);

class TaskWorker {
 public:
  unsigned index() const { return index_; }
  bool stopped() const;
  // Credits part of the running task's weight before it ends, for long tasks; the rest is
  // credited when it ends.
  void credit(double weight);

 private:
  friend class TaskPool;
  TaskWorker(TaskPool& pool, unsigned index) : pool_(&pool), index_(index) {}
  TaskPool* pool_;
  unsigned index_;
  double credited_ = 0;  // by the running task
};

class TaskPool {
 public:
  using Task = std::function<void(TaskWorker&, std::size_t)>;

  // threads = 0 is taken as 1.
  TaskPool(unsigned threads, ProgressObserver* observer);

  unsigned workers() const { return workers_; }
  // The fraction of the whole work that the next run covers, in [begin, end] of 0 … 1.
  void setPhase(double begin, double end) { phaseBegin_ = begin, phaseEnd_ = end; }
  bool stopped() const { return stop_.load(std::memory_order_relaxed); }

  // Calls task(worker, i) once for each i < weights.size(), in ascending order of start. False
  // when stopped; tasks should poll stopped() at least every few milliseconds.
  bool run(const std::vector<double>& weights, const Task& task);

  // Runs task(worker, i, partial) with one partial Result per worker, then folds the partials
  // with combine(total, partial): a reduction without a lock per task. Empty when stopped.
  template <typename Result, typename PerTask, typename Combine>
  std::optional<Result> reduce(const std::vector<double>& weights, PerTask task, Combine combine) {
    // A cache line or more apart, so that workers adding to their own partials never share one.
    struct alignas(64) Partial {
      Result value{};
    };
    std::vector<Partial> partials(workers_);
    if (!run(weights, [&](TaskWorker& worker, std::size_t i) {
          task(worker, i, partials[worker.index()].value);
        }))
      return std::nullopt;
    Result total{};
    for (const Partial& partial : partials) combine(total, partial.value);
    return total;
  }

 private:
  friend class TaskWorker;
  void report(double fraction);

  unsigned workers_;
  ProgressObserver* observer_;
  double phaseBegin_ = 0, phaseEnd_ = 1;
  double reported_ = 0;
  std::atomic<double> done_{0};  // weight of the tasks ended, and credited by running ones
  std::atomic<bool> stop_{false};
};

inline bool TaskWorker::stopped() const { return pool_->stopped(); }

}  // namespace tasks
}  // namespace series

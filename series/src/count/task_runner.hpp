// Runs the independent tasks of one count on several threads while the calling thread reports
// progress (by the tasks' estimated weights) to the observer and forwards its stop request.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "count/residue_prime_count.hpp"

namespace series::count {

class TaskRunner {
 public:
  TaskRunner(unsigned threads, CountObserver* observer) : threads_(threads), observer_(observer) {}

  // The share of the whole count that the next run() covers, in [begin, end] of 0 … 1.
  void setPhase(double begin, double end) { phaseBegin_ = begin, phaseEnd_ = end; }
  // Calls task(i) once for each i < weights.size(), in ascending order of start. False when
  // stopped; tasks should poll stopped() at least every few milliseconds.
  bool run(const std::vector<double>& weights, const std::function<void(std::size_t)>& task);
  bool stopped() const { return stop_.load(std::memory_order_relaxed); }
  // Credits part of the running task's weight before it ends, for long tasks; the rest is
  // credited when it ends. From inside a task only.
  void credit(double weight);
  unsigned threads() const { return threads_; }

 private:
  void report(double fraction);

  unsigned threads_;
  CountObserver* observer_;
  double phaseBegin_ = 0, phaseEnd_ = 1;
  double reported_ = 0;
  std::atomic<double> done_{0};  // weight of the tasks ended, and credited by running ones
  std::atomic<bool> stop_{false};
};

}  // namespace series::count

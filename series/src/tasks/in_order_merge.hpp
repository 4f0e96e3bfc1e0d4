// InOrderMerge: takes the results of tasks that end in any order and hands each to a consumer in
// task order, on the worker that completes the next one. Results that wait for their turn are
// held up to a memory budget; beyond it a worker running far ahead waits before it starts its
// next task, so one slow early task cannot fill memory with the results behind it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "tasks/task_pool.hpp"

namespace series::tasks {

template <typename Result>
class InOrderMerge {
 public:
  using Consume = std::function<void(const Result&)>;
  using SizeOf = std::function<std::size_t(const Result&)>;

  // lead: how many tasks past the next to merge may always start, whatever the backlog;
  // firstTask: the first to merge (those before it were merged by an earlier run).
  InOrderMerge(Consume consume, SizeOf bytesOf, std::size_t budgetBytes, std::size_t lead,
               std::size_t firstTask = 0)
      : consume_(std::move(consume)),
        bytesOf_(std::move(bytesOf)),
        budgetBytes_(budgetBytes),
        lead_(lead),
        nextMerge_(firstTask) {}

  // Called before task starts: waits while it is too far ahead and the backlog over budget.
  void waitForTurn(std::size_t task, const TaskWorker& worker) {
    std::unique_lock lock(mutex_);
    while (task > nextMerge_ + lead_ && pendingBytes_ > budgetBytes_ && !worker.stopped())
      merged_.wait_for(lock, std::chrono::milliseconds(20));
  }

  // Gives the result of task; it and any results waiting behind it are consumed in order.
  void put(std::size_t task, Result&& result) {
    std::lock_guard lock(mutex_);
    pendingBytes_ += bytesOf_(result);
    pending_.emplace(task, std::move(result));
    for (auto it = pending_.begin(); it != pending_.end() && it->first == nextMerge_;
         it = pending_.erase(it), ++nextMerge_) {
      pendingBytes_ -= bytesOf_(it->second);
      consume_(it->second);
    }
    merged_.notify_all();
  }

 private:
  Consume consume_;
  SizeOf bytesOf_;
  std::size_t budgetBytes_;
  std::size_t lead_;
  std::mutex mutex_;
  std::condition_variable merged_;
  std::map<std::size_t, Result> pending_;
  std::size_t nextMerge_;
  std::size_t pendingBytes_ = 0;
};

}  // namespace series::tasks

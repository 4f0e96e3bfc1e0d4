// Runs the tasks of a term that are not yet recorded in the count's shared state, and records
// each as it ends: its result goes to the state under the lock (tasks take milliseconds, so a
// lock per task costs nothing). The tasks recorded before are skipped, each credited at once to
// the progress. Of a count's share only the share's tasks run (work_share.hpp).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "count/count_state.hpp"
#include "tasks/task_pool.hpp"

namespace series::count {

// Runs the share's tasks [range.begin, range.end) of all, as run(pool, weights, task) runs all.
template <typename Task>
bool runRange(tasks::TaskPool& pool, const std::vector<double>& weights, TaskRange range,
              Task task) {
  const std::vector<double> ranged(weights.begin() + static_cast<std::ptrdiff_t>(range.begin),
                                   weights.begin() + static_cast<std::ptrdiff_t>(range.end));
  return pool.run(ranged,
                  [&](tasks::TaskWorker& worker, std::size_t i) { task(worker, range.begin + i); });
}

// The sum of the share's tasks once they have ended, nothing when stopped. task(worker, i, sum)
// adds task i's result to sum, a sum of its own, and returns false when it stopped before its
// end.
template <typename PerTask>
std::optional<SignedCounts> runSummedTasks(const char* name, tasks::TaskPool& pool,
                                           const std::vector<double>& weights,
                                           SharedCountState& state,
                                           SummedTermState CountState::*term, PerTask task) {
  TaskRange range;
  const std::vector<bool> finished = state.update([&](CountState& s) {
    (s.*term).begin(name, weights.size());
    range = tasksOfShare(s.share, weights);
    return (s.*term).finished;
  });
  const bool ended = runRange(pool, weights, range, [&](tasks::TaskWorker& worker, std::size_t i) {
    if (finished[i]) return;
    SignedCounts sum{};
    if (task(worker, i, sum)) state.update([&](CountState& s) { (s.*term).record(i, sum); });
  });
  if (!ended) return std::nullopt;
  return state.update([&](CountState& s) { return (s.*term).sum; });
}

// Runs the share's tasks, each result kept in the state; false when stopped.
// task(worker, i, result) fills task i's result and returns false when it stopped before its end.
template <typename Result, typename PerTask>
bool runKeptTasks(const char* name, tasks::TaskPool& pool, const std::vector<double>& weights,
                  SharedCountState& state, KeptResultsState<Result> CountState::*term,
                  PerTask task) {
  std::vector<bool> finished(weights.size());
  TaskRange range;
  state.update([&](CountState& s) {
    (s.*term).begin(name, weights.size());
    range = tasksOfShare(s.share, weights);
    for (std::size_t i = 0; i < weights.size(); ++i) finished[i] = (s.*term).results[i].has_value();
  });
  return runRange(pool, weights, range, [&](tasks::TaskWorker& worker, std::size_t i) {
    if (finished[i]) return;
    Result result{};
    if (task(worker, i, result)) state.update([&](CountState& s) { (s.*term).record(i, result); });
  });
}

}  // namespace series::count

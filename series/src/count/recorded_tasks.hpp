// Runs the tasks of a term that are not yet recorded in the count's shared state, and records
// each as it ends: its result goes to the state under the lock (tasks take milliseconds, so a
// lock per task costs nothing). The tasks recorded before are skipped, each credited at once to
// the progress.
#pragma once

#include <optional>
#include <vector>

#include "count/count_state.hpp"
#include "tasks/task_pool.hpp"

namespace series::count {

// The term's sum once all its tasks have ended, nothing when stopped. task(worker, i, sum) adds
// task i's result to sum, a sum of its own, and returns false when it stopped before its end.
template <typename PerTask>
std::optional<SignedCounts> runSummedTasks(const char* name, tasks::TaskPool& pool,
                                           const std::vector<double>& weights,
                                           SharedCountState& state,
                                           SummedTermState CountState::*term, PerTask task) {
  const std::vector<bool> finished = state.update([&](CountState& s) {
    (s.*term).begin(name, weights.size());
    return (s.*term).finished;
  });
  const bool ended = pool.run(weights, [&](tasks::TaskWorker& worker, std::size_t i) {
    if (finished[i]) return;
    SignedCounts sum{};
    if (task(worker, i, sum)) state.update([&](CountState& s) { (s.*term).record(i, sum); });
  });
  if (!ended) return std::nullopt;
  return state.update([&](CountState& s) { return (s.*term).sum; });
}

// Every task's result, in task order, once all have ended; nothing when stopped.
// task(worker, i, result) fills task i's result and returns false when it stopped before its end.
template <typename Result, typename PerTask>
std::optional<std::vector<Result>> runKeptTasks(const char* name, tasks::TaskPool& pool,
                                                const std::vector<double>& weights,
                                                SharedCountState& state,
                                                KeptResultsState<Result> CountState::*term,
                                                PerTask task) {
  std::vector<bool> finished(weights.size());
  state.update([&](CountState& s) {
    (s.*term).begin(name, weights.size());
    for (std::size_t i = 0; i < weights.size(); ++i) finished[i] = (s.*term).results[i].has_value();
  });
  const bool ended = pool.run(weights, [&](tasks::TaskWorker& worker, std::size_t i) {
    if (finished[i]) return;
    Result result{};
    if (task(worker, i, result)) state.update([&](CountState& s) { (s.*term).record(i, result); });
  });
  if (!ended) return std::nullopt;
  return state.update([&](CountState& s) {
    std::vector<Result> results;
    for (const std::optional<Result>& r : (s.*term).results) results.push_back(*r);
    return results;
  });
}

}  // namespace series::count

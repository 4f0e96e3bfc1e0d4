// Runs the tasks of a term that are not yet recorded in the count's shared state, and records
// each as it ends: its result goes to the state under the lock (tasks take milliseconds, so a
// lock per task costs nothing). The tasks recorded before are skipped, each credited at once to
// the progress. Of a count's slice only the slice's tasks run (work_slice.hpp).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "count/state/count_state.hpp"
#include "tasks/task_pool.hpp"

namespace series::count {

// Runs the given tasks of all, as pool.run(weights, task) runs all.
template <typename Task>
bool runTasks(tasks::TaskPool& pool, const std::vector<double>& weights,
              const std::vector<std::size_t>& chosen, Task task) {
  std::vector<double> chosenWeights;
  chosenWeights.reserve(chosen.size());
  for (const std::size_t i : chosen) chosenWeights.push_back(weights[i]);
  return pool.run(chosenWeights,
                  [&](tasks::TaskWorker& worker, std::size_t i) { task(worker, chosen[i]); });
}

// The slice's tasks of a term whose tasks stand alone.
inline std::vector<std::size_t> tasksOf(const WorkSlice& slice, std::size_t tasks) {
  std::vector<std::size_t> mine;
  for (std::size_t i = 0; i < tasks; ++i)
    if (slice.owns(i)) mine.push_back(i);
  return mine;
}

// The sum of the slice's tasks once they have ended, nothing when stopped. task(worker, i, sum)
// adds task i's result to sum, a sum of its own, and returns false when it stopped before its
// end.
template <typename PerTask>
std::optional<SignedCounts> runSummedTasks(const char* name, tasks::TaskPool& pool,
                                           const std::vector<double>& weights,
                                           SharedCountState& state,
                                           SummedTermState CountState::*term, PerTask task) {
  std::vector<std::size_t> mine;
  const std::vector<bool> finished = state.update([&](CountState& s) {
    (s.*term).begin(name, weights.size());
    mine = tasksOf(s.slice, weights.size());
    return (s.*term).finished;
  });
  const bool ended = runTasks(pool, weights, mine, [&](tasks::TaskWorker& worker, std::size_t i) {
    if (finished[i]) return;
    SignedCounts sum{};
    if (task(worker, i, sum)) state.update([&](CountState& s) { (s.*term).record(i, sum); });
  });
  if (!ended) return std::nullopt;
  return state.update([&](CountState& s) { return (s.*term).sum; });
}

// Runs the slice's tasks, each result kept in the state; false when stopped.
// task(worker, i, result) fills task i's result and returns false when it stopped before its end.
template <typename Result, typename PerTask>
bool runKeptTasks(const char* name, tasks::TaskPool& pool, const std::vector<double>& weights,
                  SharedCountState& state, KeptResultsState<Result> CountState::*term,
                  PerTask task) {
  std::vector<bool> finished(weights.size());
  std::vector<std::size_t> mine;
  state.update([&](CountState& s) {
    (s.*term).begin(name, weights.size());
    mine = tasksOf(s.slice, weights.size());
    for (std::size_t i = 0; i < weights.size(); ++i) finished[i] = (s.*term).results[i].has_value();
  });
  return runTasks(pool, weights, mine, [&](tasks::TaskWorker& worker, std::size_t i) {
    if (finished[i]) return;
    Result result{};
    if (task(worker, i, result)) state.update([&](CountState& s) { (s.*term).record(i, result); });
  });
}

}  // namespace series::count

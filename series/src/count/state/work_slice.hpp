// The part of a term's tasks that one slice of a count runs (series/count_team.hpp). Every
// process plans the term alike, for the same number of workers, and takes its own tasks out of
// the plan. The task weights are rough estimates, fit for progress but off by a good part in
// places: a slice takes tasks spread over the whole term, so that the errors even out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace series::count {

struct WorkSlice {
  unsigned index = 0;  // 0 … count − 1
  unsigned count = 1;
  bool whole() const { return count == 1; }
  // Of a term whose tasks stand alone: every count-th task, from the index-th.
  bool owns(std::size_t task) const { return task % count == index; }
  bool operator==(const WorkSlice&) const = default;
};

struct TaskRange {
  std::size_t begin = 0, end = 0;  // end exclusive
};

// Of a term whose tasks build on the ones before (the sieved leaves' segments): the tasks cut
// into count · runsPerSlice contiguous runs of about equal weight (a cut lands at the task
// boundary nearer its target; a task heavier than a run leaves runs empty), then the runs dealt
// out heaviest first, each to the slice with the least weight so far. The first segments each
// weigh several runs; dealt out in turn they would pile up on some slices. Returns the slice's
// runs in task order, computed alike from the same weights on every process.
inline std::vector<TaskRange> runsOfSlice(const WorkSlice& slice,
                                          const std::vector<double>& weights,
                                          unsigned runsPerSlice) {
  const unsigned runCount = slice.count * runsPerSlice;
  double total = 0;
  for (const double w : weights) total += w;
  std::vector<TaskRange> runs;
  std::vector<double> runWeights;
  double before = 0;  // the weight of the tasks before i
  std::size_t i = 0, start = 0;
  for (unsigned k = 1; k <= runCount; ++k) {
    const double target = total * k / runCount;
    double weight = 0;
    while (i < weights.size() && (k == runCount || before + weights[i] <= target))
      before += weights[i], weight += weights[i], ++i;
    // Task i straddles the target: it joins the run when its end lies nearer.
    if (i < weights.size() && k < runCount && before + weights[i] - target < target - before)
      before += weights[i], weight += weights[i], ++i;
    if (i > start) {
      runs.push_back({start, i});
      runWeights.push_back(weight);
    }
    start = i;
  }
  std::vector<std::size_t> order(runs.size());
  for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return runWeights[a] > runWeights[b]; });
  std::vector<double> load(slice.count, 0.0);
  std::vector<TaskRange> mine;
  for (const std::size_t r : order) {
    const auto lightest =
        static_cast<unsigned>(std::min_element(load.begin(), load.end()) - load.begin());
    load[lightest] += runWeights[r];
    if (lightest == slice.index) mine.push_back(runs[r]);
  }
  std::sort(mine.begin(), mine.end(),
            [](const TaskRange& a, const TaskRange& b) { return a.begin < b.begin; });
  return mine;
}

}  // namespace series::count

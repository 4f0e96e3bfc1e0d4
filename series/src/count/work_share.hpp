// The part of a term's tasks that one share of a count runs (series/count_team.hpp). Every
// process plans the term alike, for the same number of workers; the tasks are then cut into
// contiguous runs of about equal weight, one per share, in task order. Contiguous runs keep the
// sieved leaves' segments foldable in order, one run after the other.
#pragma once

#include <cstddef>
#include <vector>

namespace series::count {

struct WorkShare {
  unsigned index = 0;  // 0 … count − 1
  unsigned count = 1;
};

struct TaskRange {
  std::size_t begin = 0, end = 0;  // end exclusive
  bool contains(std::size_t task) const { return begin <= task && task < end; }
};

// The tasks of share.index: from the first whose weights before it reach index/count of the
// whole to the first that reaches (index + 1)/count, each cut at the task boundary nearer its
// target. Computed alike from the same weights on every process.
inline TaskRange tasksOfShare(const WorkShare& share, const std::vector<double>& weights) {
  double total = 0;
  for (const double w : weights) total += w;
  auto cut = [&](unsigned k) -> std::size_t {
    if (k == 0) return 0;
    if (k >= share.count) return weights.size();
    const double target = total * k / share.count;
    double before = 0;  // the weight of the tasks before i
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (before + weights[i] > target)
        return target - before <= before + weights[i] - target ? i : i + 1;
      before += weights[i];
    }
    return weights.size();
  };
  return {cut(share.index), cut(share.index + 1)};
}

}  // namespace series::count

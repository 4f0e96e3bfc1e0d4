// The windows walk up from y + 1; in the window [low, high) the leaves of p_b are the q with
// x/(p_b·q) in [max(low, y + 1), min(high, p_b²)), one range of primes per p_b, read in the
// order the table up to y keeps them, class by class of q (prime_leaf_sums.hpp).
#include "count/terms/window_leaves.hpp"

#include <algorithm>
#include <cmath>

#include "count/plan/tuning.hpp"
#include "count/tables/phi_wheel.hpp"
#include "count/terms/prime_leaf_sums.hpp"
#include "numbers/integer_sqrt.hpp"

namespace series::count {

template <SievedModulus M>
std::uint32_t firstPrimeLeafB(const LeafTables<M>& t) {
  std::uint32_t b = kWheelPrimeCount + 1;
  while (b < t.a && static_cast<std::uint64_t>(t.primes[b]) * t.primes[b] < t.z) ++b;
  return b;
}

template <CountedX X>
std::uint64_t hardPrimeLeafBound(X x, std::uint64_t y, std::uint64_t pb) {
  return static_cast<std::uint64_t>(std::min<X>(y, x / pb / (pb * pb)));
}

template std::uint64_t hardPrimeLeafBound(std::uint64_t, std::uint64_t, std::uint64_t);
template std::uint64_t hardPrimeLeafBound(UInt128, std::uint64_t, std::uint64_t);

namespace {

// The primes ≥ 5 below v, per class, for v ≤ y + 1.
template <SievedModulus M>
std::array<std::uint64_t, M::kClasses> primesBelow(const LeafTables<M>& t, std::uint64_t v) {
  std::array<std::uint64_t, M::kClasses> counts{};
  if (v > 0)
    for (int d = 0; d < M::kClasses; ++d) counts[d] = t.pi.count(v - 1, d);
  return counts;
}

}  // namespace

template <CountedX X, SievedModulus M>
WindowLeaves<X, M>::WindowLeaves(X x, const LeafTables<M>& t, const ClassList& targets)
    : x_(x), t_(t), targets_(targets) {
  const std::uint64_t y = t.y;
  firstB_ = firstPrimeLeafB(t);
  while (firstB_ < t.a &&
         static_cast<std::uint64_t>(t.primes[firstB_]) * t.primes[firstB_] <= y + 1)
    ++firstB_;  // v ≥ y + 1 and v < p_b²
  // The leaves need p_b < q ≤ x/(p_b·(y + 1)); x/p_b fits 64 bits for p_b² ≥ y (tuning.hpp).
  for (endB_ = firstB_; endB_ < t.a; ++endB_) {
    const auto xp = static_cast<std::uint64_t>(x / t.primes[endB_]);
    if (xp / (y + 1) <= t.primes[endB_]) break;
    xOverP_.push_back(xp);
  }
  if (endB_ == firstB_) return;
  vLow_ = (y + 1) / ClassPiWindow<M>::kGroupNumbers * ClassPiWindow<M>::kGroupNumbers;
  // v < x/p_b² ≤ √x (q > p_b), and v < p_b² for the last p_b.
  const std::uint64_t lastPb = t.primes[endB_ - 1];
  vEnd_ = std::max(vLow_ + 1, std::min<std::uint64_t>(floorSquareRootWide(x) + 1, lastPb * lastPb));
}

template <CountedX X, SievedModulus M>
std::uint64_t WindowLeaves<X, M>::windowEnd(std::uint64_t low) const {
  constexpr std::uint64_t kGroup = ClassPiWindow<M>::kGroupNumbers;
  const std::uint64_t groups =
      std::clamp(low / kWindowLowShare / kGroup, kWindowGroupsAtLeast, kWindowGroupsAtMost);
  return std::min(vEnd_, low + groups * kGroup);
}

template <CountedX X, SievedModulus M>
std::uint32_t WindowLeaves<X, M>::firstBFor(std::uint64_t low) const {
  // The first p_b with p_b² > low.
  const auto begin = t_.primes.begin() + firstB_, end = t_.primes.begin() + endB_;
  const std::uint64_t root = floorSquareRoot(low);
  return static_cast<std::uint32_t>(std::upper_bound(begin, end, root) - t_.primes.begin());
}

template <CountedX X, SievedModulus M>
double WindowLeaves<X, M>::primesWeight(std::uint64_t low, std::uint64_t high) const {
  const auto highV = static_cast<double>(high);
  return kWindowCostPerPrime * (highV - static_cast<double>(low)) / std::log(highV);
}

template <CountedX X, SievedModulus M>
double WindowLeaves<X, M>::windowWeight(std::uint64_t low, std::uint64_t high,
                                        double leavesScale) const {
  // The leaves thin out about as 1/v²; their total sets the scale.
  const double lowV = std::max<double>(low, t_.y + 1), highV = static_cast<double>(high);
  const double leaves = leavesScale * (1 / lowV - 1 / highV);
  return leaves + primesWeight(low, high);
}

template <CountedX X, SievedModulus M>
void WindowLeaves<X, M>::planTasks(unsigned threads, double tasksPerThread,
                                   std::vector<double>& weights) {
  weights.clear();
  taskStarts_.clear();
  if (endB_ == firstB_) return;
  // The leaves of all windows, counted exactly from the primes up to y.
  double leaves = 0;
  const auto begin = t_.primes.begin(), end = t_.primes.begin() + t_.a + 1;
  for (std::uint32_t b = firstB_; b < endB_; ++b) {
    const std::uint64_t pb = t_.primes[b], xp = xOverP_[b - firstB_];
    const std::uint64_t qHigh = std::min(t_.y, xp / (t_.y + 1));
    const std::uint64_t qLow = std::max(pb, xp / (pb * pb));
    if (qHigh > qLow)
      leaves += static_cast<double>(std::upper_bound(begin, end, qHigh) -
                                    std::upper_bound(begin, end, qLow));
  }
  const double scale = leaves / (1.0 / static_cast<double>(t_.y + 1) - 1.0 / vEnd_);
  std::vector<std::uint64_t> ends;  // of the windows
  std::vector<double> windowWeights;
  double total = 0;
  for (std::uint64_t low = vLow_; low < vEnd_; low = ends.back()) {
    ends.push_back(windowEnd(low));
    windowWeights.push_back(windowWeight(low, ends.back(), scale));
    total += windowWeights.back();
  }
  const double target =
      std::max(kEasyLeavesPerTaskAtLeast, total / (tasksPerThread * std::max(1u, threads)));
  double accumulated = 0;
  taskStarts_.push_back(vLow_);
  for (std::size_t i = 0; i < ends.size(); ++i) {
    accumulated += windowWeights[i];
    if (accumulated >= target || i + 1 == ends.size()) {
      taskStarts_.push_back(ends[i]);
      weights.push_back(taskWeight(accumulated));
      accumulated = 0;
    }
  }
}

template <CountedX X, SievedModulus M>
double WindowLeaves<X, M>::primeCountWeight() const {
  double weight = 0;
  for (std::size_t i = 0; i + 1 < taskStarts_.size(); ++i)
    weight += primesWeight(taskStarts_[i], taskStarts_[i + 1]);
  return weight;
}

template <CountedX X, SievedModulus M>
bool WindowLeaves<X, M>::countPrimesBeforeTasks(tasks::TaskPool& pool) {
  before_.assign(taskStarts_.size(), {});
  if (taskStarts_.empty()) return true;
  // Past 2^64 the primes up to √x run to 10^11 and more: one thread walking them took seconds,
  // deaf to a stop. Each task's primes are counted by the windows the task will read, as
  // addLeavesBetween adds them up.
  const std::size_t tasks = taskStarts_.size() - 1;
  std::vector<PrimesBefore> inTask(tasks);
  std::vector<double> weights(tasks);
  for (std::size_t i = 0; i < tasks; ++i)
    weights[i] = primesWeight(taskStarts_[i], taskStarts_[i + 1]);
  const bool ended = pool.run(weights, [&](tasks::TaskWorker& worker, std::size_t i) {
    ClassPiWindow<M> window;
    for (std::uint64_t low = taskStarts_[i]; low < taskStarts_[i + 1]; low = windowEnd(low)) {
      if (worker.stopped()) return;
      window.fill(low, windowEnd(low));
      for (int d = 0; d < M::kClasses; ++d) inTask[i][d] += window.totals()[d];
    }
  });
  if (!ended) return false;
  before_[0] = primesBelow(t_, vLow_);
  for (std::size_t i = 0; i < tasks; ++i)
    for (int d = 0; d < M::kClasses; ++d) before_[i + 1][d] = before_[i][d] + inTask[i][d];
  return true;
}

template <CountedX X, SievedModulus M>
bool WindowLeaves<X, M>::addLeavesOf(std::size_t task, tasks::TaskWorker& worker,
                                     SignedCounts& sum) const {
  return addLeavesBetween(taskStarts_[task], taskStarts_[task + 1], before_[task], &worker, sum);
}

template <CountedX X, SievedModulus M>
SignedCounts WindowLeaves<X, M>::allLeaves() const {
  SignedCounts sum{};
  if (endB_ > firstB_) {
    addLeavesBetween(vLow_, vEnd_, primesBelow(t_, vLow_), nullptr, sum);
  }
  return sum;
}

template <CountedX X, SievedModulus M>
bool WindowLeaves<X, M>::addLeavesBetween(std::uint64_t low, std::uint64_t high,
                                          PrimesBefore before, tasks::TaskWorker* worker,
                                          SignedCounts& sum) const {
  ClassPiWindow<M> window;
  for (std::uint64_t windowLow = low; windowLow < high; windowLow = windowEnd(windowLow)) {
    if (worker != nullptr && worker->stopped()) return false;
    window.fill(windowLow, windowEnd(windowLow));
    if (targets_.size() == 1)
      addWindow<1, ClassCountSums<M>>(window, before, sum);
    else
      withClassCountSums<M>(t_.wideReads, [&]<typename Sums>(std::type_identity<Sums>) {
        addWindow<0, Sums>(window, before, sum);
      });
    for (int d = 0; d < M::kClasses; ++d) before[d] += window.totals()[d];
  }
  return true;
}

template <CountedX X, SievedModulus M>
template <int kFixedTargets, typename Sums>
void WindowLeaves<X, M>::addWindow(const ClassPiWindow<M>& window, const PrimesBefore& before,
                                   SignedCounts& sum) const {
  const std::uint64_t y = t_.y;
  const std::uint64_t vLow = std::max(window.low(), y + 1);
  for (std::uint32_t b = firstBFor(window.low()); b < endB_; ++b) {
    const std::uint64_t pb = t_.primes[b], xp = xOverP_[b - firstB_];
    const std::uint64_t qHigh = std::min(y, xp / vLow);  // v ≥ vLow
    if (qHigh <= pb) break;                              // and for every larger p_b
    const std::uint64_t qLow = std::max(pb, xp / std::min(window.high(), pb * pb));
    if (qHigh <= qLow) continue;
    // φ(v, b − 1; d) = [d = 1] + π(v; d) − π(p_(b−1); d), with π(v; d) = before[d] + the
    // window's count.
    ClassOffsets<M> offset = phiOffsets(t_, b);
    for (int d = 0; d < M::kClasses; ++d) offset[d] += static_cast<std::int64_t>(before[d]);
    LeafSums leaves{};
    addPrimeLeaves<kFixedTargets, WindowPi<M>, Sums>(t_, targets_, qLow, qHigh, xp, M::classOf(pb),
                                                     offset, WindowPi<M>{window}, leaves);
    for (const int c : targets_) sum[c] += leaves[c];
  }
}

#define PRIMECHECK_WINDOW_LEAVES(X, M) template class WindowLeaves<X, M>;
PRIMECHECK_FOR_COUNTS(PRIMECHECK_WINDOW_LEAVES)
#undef PRIMECHECK_WINDOW_LEAVES
#define PRIMECHECK_FIRST_PRIME_LEAF_B(M) \
  template std::uint32_t firstPrimeLeafB(const LeafTables<M>&);
PRIMECHECK_FOR_MODULI(PRIMECHECK_FIRST_PRIME_LEAF_B)
#undef PRIMECHECK_FIRST_PRIME_LEAF_B

}  // namespace series::count

// The race's counts at a list of x: the points up to kWalkBound from one walk over the primes,
// sorting each into its class and handing on the counts as the walk passes each point; every
// later point from the count mod q, all classes in one count, in 64-bit arithmetic below 2^64
// and in 128-bit beyond.
#include "series/race_counts.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "count/plan/count_costs.hpp"
#include "count/residue_prime_count.hpp"
#include "race/phase_observer.hpp"
#include "race/prime_range.hpp"
#include "race/race_tuning.hpp"
#include "series/race_bound.hpp"
#include "tasks/task_pool.hpp"

namespace series {
namespace {

// The columns of a race mod q: column[r] is the place of residue r among the residues coprime to
// q, or −1.
std::vector<int> columnsOf(unsigned q) {
  std::vector<int> columns(q, -1);
  const std::vector<unsigned> residues = residuesCoprimeTo(q);
  for (std::size_t i = 0; i < residues.size(); ++i) columns[residues[i]] = static_cast<int>(i);
  return columns;
}

// Counts the points xs[0 .. end) by walking the primes up to xs[end − 1]. False when stopped.
bool walkPoints(unsigned q, std::span<const WholeNumber> xs, std::size_t end,
                const RaceModuloSink& sink, race::PhaseObserver& observer) {
  if (end == 0) return true;
  using Clock = std::chrono::steady_clock;
  auto nextCall = Clock::now() + kObserverPeriod;
  const auto lastX = static_cast<std::uint64_t>(xs[end - 1]);  // at most kWalkBound
  const double last = static_cast<double>(lastX);
  const std::vector<int> columns = columnsOf(q);
  RaceCounts counts(residuesCoprimeTo(q).size(), 0);
  std::size_t next = 0;
  bool stopped = false;
  // Points below the next prime are handed on before it is counted.
  auto passPointsBelow = [&](std::uint64_t p) {
    for (; next < end && xs[next] < WholeNumber{p}; ++next) sink(next, counts);
  };
  // The primes come one chunk at a time, so that a stop takes effect within one chunk.
  constexpr std::uint64_t kChunk = 1u << 20;
  for (std::uint64_t low = 0; low <= lastX && !stopped; low += kChunk) {
    const std::uint64_t high = std::min(lastX, low + kChunk - 1);
    race::forEachPrimeIn(low, high, [&](std::uint64_t p) {
      passPointsBelow(p);
      if (const int column = columns[p % q]; column >= 0)
        ++counts[static_cast<std::size_t>(column)];
    });
    if (Clock::now() >= nextCall) {
      observer.progress(static_cast<double>(high) / last);
      stopped = observer.stopRequested();
      nextCall = Clock::now() + kObserverPeriod;
    }
  }
  if (stopped) return false;
  for (; next < end; ++next) sink(next, counts);
  return true;
}

// The counts at x of the residues coprime to q, in 64 bits where x allows it (the faster count),
// else in 128.
std::optional<RaceCounts> countsAt(unsigned q, WholeNumber x, unsigned threads,
                                   ProgressObserver* observer) {
  const auto all = primeCountsModuloWide(static_cast<unsigned __int128>(x), q, threads, observer);
  if (!all) return std::nullopt;
  RaceCounts counts;
  for (unsigned residue : residuesCoprimeTo(q)) counts.push_back((*all)[residue]);
  return counts;
}

}  // namespace

bool raceCountsModulo(unsigned q, std::span<const WholeNumber> xs, const RaceModuloSink& sink,
                      unsigned threads, ProgressObserver* observer) {
  if (q < 3 || !isCountedModulus(q))
    throw std::invalid_argument("raceCounts: the modulus " + std::to_string(q) +
                                " is not counted sublinearly");
  if (!std::is_sorted(xs.begin(), xs.end()))
    throw std::invalid_argument("raceCounts: the points must be ascending");
  if (!xs.empty() && (xs.front() < 0 || xs.back() >= kRaceLimit))
    throw std::invalid_argument("raceCounts: a point is outside [0, 10^22)");
  threads = tasks::threadsOrEveryCore(threads);

  // A CPU the count does not run on walks to every point.
  const bool countRuns = primeCountsRunOnThisCpu();
  const std::size_t walked = static_cast<std::size_t>(
      countRuns ? std::upper_bound(xs.begin(), xs.end(), WholeNumber{race::kWalkBound}) - xs.begin()
                : static_cast<std::ptrdiff_t>(xs.size()));

  // The progress by estimated time: the walk's phase first, then each count's.
  std::vector<double> phaseEnds;
  double total = walked > 0 ? race::kWalkSecondsPerNumber * static_cast<double>(xs[walked - 1]) : 0;
  phaseEnds.push_back(total);
  for (std::size_t i = walked; i < xs.size(); ++i) {
    total += count::countSeconds(xs[i], kResidueClassCount);
    phaseEnds.push_back(total);
  }
  total = std::max(total, 1e-300);

  race::PhaseObserver phase(observer);
  phase.setPhase(0, phaseEnds[0] / total);
  if (!walkPoints(q, xs, walked, sink, phase)) return false;
  for (std::size_t i = walked; i < xs.size(); ++i) {
    const std::size_t phaseIndex = i - walked + 1;
    phase.setPhase(phaseEnds[phaseIndex - 1] / total, phaseEnds[phaseIndex] / total);
    const std::optional<RaceCounts> counts = countsAt(q, xs[i], threads, &phase);
    if (!counts) return false;
    sink(i, *counts);
    phase.progress(1.0);
    // Counts of small x may end before the count asks the observer.
    if (i + 1 < xs.size() && phase.stopRequested()) return false;
  }
  return true;
}

bool raceCounts(std::span<const WholeNumber> xs, const RacePointSink& sink, unsigned threads,
                ProgressObserver* observer) {
  return raceCountsModulo(
      kSeriesStep, xs,
      [&](std::size_t index, const RaceCounts& counts) {
        WideResidueCounts six{};
        std::copy(counts.begin(), counts.end(), six.begin());
        sink(index, six);
      },
      threads, observer);
}

}  // namespace series

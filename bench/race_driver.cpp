// Timings of the prime race against its peers, whole computations in one process:
//   race_driver table X [POINTS] [THREADS] [ROUNDS]
//                                            the six counts at POINTS points (default 100) from
//                                            10 to X, against primecount's π at the same points;
//                                            ROUNDS > 1 alternates the two and adds the ratio of
//                                            their best rounds (on a machine whose speed drifts)
//   race_driver lead A,B,.. C,D,.. LIMIT [THREADS]
//                                            the first lead of one set of residues over another,
//                                            against a plain walk of libprimesieve's primes
//   race_driver bound X [THREADS]            a walk over the primes to X against the six-class
//                                            count of X (where the table switches from one to
//                                            the other)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <primecount.hpp>
#include <primesieve.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "count/residue_prime_count.hpp"
#include "series/first_lead.hpp"
#include "series/race_counts.hpp"
#include "series/race_points.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::uint64_t number(const char* text) {
  return static_cast<std::uint64_t>(std::strtold(text, nullptr));
}

series::ClassSet classSet(const std::string& text) {
  series::ClassSet set = 0;
  std::istringstream in(text);
  for (std::string residue; std::getline(in, residue, ',');) {
    const auto cls = series::ResidueClass::ofResidue(std::stoull(residue));
    if (!cls) {
      std::fprintf(stderr, "not a class: %s\n", residue.c_str());
      std::exit(2);
    }
    set |= series::classSetOf(*cls);
  }
  return set;
}

// One round of the table: our six counts, then primecount's π, at every point.
struct TableRound {
  double ours, peer;
  bool sumsAgree;
};

TableRound tableRound(const std::vector<series::WholeNumber>& xs, unsigned threads) {
  std::uint64_t ourSum = 0;
  auto start = Clock::now();
  series::raceCounts(
      xs,
      [&](std::size_t, const series::WideResidueCounts& counts) {
        for (series::WideCount c : counts) ourSum += static_cast<std::uint64_t>(c);
      },
      threads);
  const double ours = secondsSince(start);

  primecount::set_num_threads(static_cast<int>(threads));
  std::uint64_t peerSum = 0;
  start = Clock::now();
  for (series::WholeNumber point : xs)
    peerSum += static_cast<std::uint64_t>(primecount::pi(static_cast<std::int64_t>(point)));
  const double peer = secondsSince(start);

  // The sums agree when every point's six counts plus the primes 2 and 3 (below x) agree.
  std::uint64_t smallPrimes = 0;
  for (series::WholeNumber point : xs) smallPrimes += (point >= 2) + (point >= 3);
  return {ours, peer, ourSum + smallPrimes == peerSum};
}

int table(std::uint64_t x, std::size_t points, unsigned threads, unsigned rounds) {
  const std::vector<series::WholeNumber> xs = series::racePoints(10, x, points);
  double bestOurs = 1e300, bestPeer = 1e300;
  bool agree = true;
  for (unsigned round = 0; round < std::max(1u, rounds); ++round) {
    const TableRound r = tableRound(xs, threads);
    agree = agree && r.sumsAgree;
    bestOurs = std::min(bestOurs, r.ours), bestPeer = std::min(bestPeer, r.peer);
    std::printf(
        "%zu points to %llu, %u threads: six counts %.3f s, primecount pi %.3f s, ratio %.2f%s\n",
        xs.size(), static_cast<unsigned long long>(x), threads, r.ours, r.peer, r.ours / r.peer,
        r.sumsAgree ? "" : "  SUMS DIFFER");
    std::fflush(stdout);
  }
  if (rounds > 1)
    std::printf("best of %u rounds: six counts %.3f s, primecount pi %.3f s, ratio %.2f\n", rounds,
                bestOurs, bestPeer, bestOurs / bestPeer);
  return agree ? 0 : 1;
}

int lead(series::ClassSet leading, series::ClassSet trailing, std::uint64_t limit,
         unsigned threads) {
  auto start = Clock::now();
  const series::LeadSearch found = series::firstLead(leading, trailing, limit, threads);
  const double ours = secondsSince(start);
  const std::uint64_t end = found.outcome == series::LeadSearch::Outcome::Found ? found.x : limit;

  // The peer: libprimesieve's iterator, each prime's class by its residue, the difference
  // compared after every prime, one thread.
  std::int64_t weight[series::kSeriesStep] = {};
  for (int i = 0; i < series::kResidueClassCount; ++i) {
    const auto cls = series::ResidueClass::atIndex(i);
    if (leading & series::classSetOf(cls)) weight[cls.residue()] = 1;
    if (trailing & series::classSetOf(cls)) weight[cls.residue()] = -1;
  }
  start = Clock::now();
  primesieve::iterator it(0, end);
  std::int64_t difference = 0;
  std::uint64_t walkLead = 0;
  for (std::uint64_t p = it.next_prime(); p <= end; p = it.next_prime()) {
    difference += weight[p % series::kSeriesStep];
    if (difference > 0) {
      walkLead = p;
      break;
    }
  }
  const double peer = secondsSince(start);
  std::printf(
      "first lead %llu (walk: %llu) up to %llu, %u threads: %.3f s, plain walk %.3f s, "
      "ratio %.2f\n",
      static_cast<unsigned long long>(found.x), static_cast<unsigned long long>(walkLead),
      static_cast<unsigned long long>(limit), threads, ours, peer, ours / peer);
  return found.x == walkLead ? 0 : 1;
}

int bound(std::uint64_t x, unsigned threads) {
  const std::vector<series::WholeNumber> one{x};
  // Below the walk bound raceCounts walks; the count is timed on its own.
  auto start = Clock::now();
  series::WideResidueCounts walked{};
  series::raceCounts(
      one, [&](std::size_t, const series::WideResidueCounts& c) { walked = c; }, threads);
  const double race = secondsSince(start);
  start = Clock::now();
  const auto counted = series::primeCountsMod18(x, threads);
  const double count = secondsSince(start);
  std::printf("x = %llu: raceCounts %.4f s, six-class count %.4f s%s\n",
              static_cast<unsigned long long>(x), race, count,
              counted && std::equal(counted->begin(), counted->end(), walked.begin())
                  ? ""
                  : "  COUNTS DIFFER");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "table" && argc >= 3) {
    return table(number(argv[2]), argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 100,
                 argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 2,
                 argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 1);
  }
  if (mode == "lead" && argc >= 5) {
    return lead(classSet(argv[2]), classSet(argv[3]), number(argv[4]),
                argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 2);
  }
  if (mode == "bound" && argc >= 3) {
    return bound(number(argv[2]), argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 2);
  }
  std::fprintf(
      stderr,
      "usage: race_driver table X [POINTS] [THREADS] [ROUNDS] | lead A,.. B,.. LIMIT [THREADS] | "
      "bound X [THREADS]\n");
  return 2;
}

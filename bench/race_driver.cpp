// Timings of the prime race against its peers, whole computations in one process:
//   race_driver table X [POINTS] [THREADS] [ROUNDS] [Q]
//                                            the counts mod Q (default 18) at POINTS points
//                                            (default 100) from 10 to X, against primecount's π
//                                            at the same points; ROUNDS > 1 alternates the two and
//                                            adds the ratio of their best rounds (on a machine
//                                            whose speed drifts)
//   race_driver lead A,B,.. C,D,.. LIMIT [THREADS] [Q]
//                                            the first lead of one set of residues mod Q over
//                                            another, against a plain walk of libprimesieve's
//                                            primes that reduces each prime mod Q
//   race_driver changes A,B,.. C,D,.. LIMIT [THREADS] [Q]
//                                            every change of leader up to LIMIT, against the
//                                            same plain walk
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
#include "series/leader_changes.hpp"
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

std::vector<unsigned> residues(const std::string& text) {
  std::vector<unsigned> side;
  std::istringstream in(text);
  for (std::string residue; std::getline(in, residue, ',');)
    side.push_back(static_cast<unsigned>(std::stoul(residue)));
  std::sort(side.begin(), side.end());
  return side;
}

series::RaceSides sides(const std::string& leading, const std::string& trailing, unsigned q) {
  series::RaceSides made{q, residues(leading), residues(trailing)};
  if (const std::string problem = series::raceSidesProblem(made); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::exit(2);
  }
  return made;
}

// The peer's weights: +1, −1 or 0 by a prime's residue mod q.
std::vector<int> weightsOf(const series::RaceSides& race) {
  std::vector<int> weight(race.modulus, 0);
  for (unsigned a : race.leading) weight[a] = 1;
  for (unsigned a : race.trailing) weight[a] = -1;
  return weight;
}

// One round of the table: our six counts, then primecount's π, at every point.
struct TableRound {
  double ours, peer;
  bool sumsAgree;
};

TableRound tableRound(const std::vector<series::WholeNumber>& xs, unsigned threads, unsigned q) {
  std::uint64_t ourSum = 0;
  auto start = Clock::now();
  series::raceCountsModulo(
      q, xs,
      [&](std::size_t, const series::RaceCounts& counts) {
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

  // The sums agree when every point's counts plus the primes that divide q (up to x) agree.
  std::uint64_t smallPrimes = 0;
  for (series::WholeNumber point : xs)
    for (std::uint64_t p : {2u, 3u}) smallPrimes += q % p == 0 && point >= p;
  return {ours, peer, ourSum + smallPrimes == peerSum};
}

int table(std::uint64_t x, std::size_t points, unsigned threads, unsigned rounds, unsigned q) {
  const std::vector<series::WholeNumber> xs = series::racePoints(10, x, points);
  double bestOurs = 1e300, bestPeer = 1e300;
  bool agree = true;
  for (unsigned round = 0; round < std::max(1u, rounds); ++round) {
    const TableRound r = tableRound(xs, threads, q);
    agree = agree && r.sumsAgree;
    bestOurs = std::min(bestOurs, r.ours), bestPeer = std::min(bestPeer, r.peer);
    std::printf(
        "%zu points to %llu mod %u, %u threads: counts %.3f s, primecount pi %.3f s, ratio "
        "%.2f%s\n",
        xs.size(), static_cast<unsigned long long>(x), q, threads, r.ours, r.peer, r.ours / r.peer,
        r.sumsAgree ? "" : "  SUMS DIFFER");
    std::fflush(stdout);
  }
  if (rounds > 1)
    std::printf("best of %u rounds: counts %.3f s, primecount pi %.3f s, ratio %.2f\n", rounds,
                bestOurs, bestPeer, bestOurs / bestPeer);
  return agree ? 0 : 1;
}

int lead(const series::RaceSides& race, std::uint64_t limit, unsigned threads) {
  auto start = Clock::now();
  const series::LeadSearch found = series::firstLead(race, 0, limit, threads);
  const double ours = secondsSince(start);
  const std::uint64_t end = found.outcome == series::LeadSearch::Outcome::Found ? found.x : limit;

  // The peer: libprimesieve's iterator, each prime reduced mod q, the difference compared after
  // every prime, one thread.
  const std::vector<int> weight = weightsOf(race);
  const std::uint64_t q = race.modulus;
  start = Clock::now();
  primesieve::iterator it(0, end);
  std::int64_t difference = 0;
  std::uint64_t walkLead = 0;
  for (std::uint64_t p = it.next_prime(); p <= end; p = it.next_prime()) {
    difference += weight[p % q];
    if (difference > 0) {
      walkLead = p;
      break;
    }
  }
  const double peer = secondsSince(start);
  std::printf(
      "first lead %llu (walk: %llu) up to %llu mod %u, %u threads: %.3f s, plain walk %.3f s, "
      "ratio %.2f\n",
      static_cast<unsigned long long>(found.x), static_cast<unsigned long long>(walkLead),
      static_cast<unsigned long long>(limit), race.modulus, threads, ours, peer, ours / peer);
  return found.x == walkLead ? 0 : 1;
}

int changes(const series::RaceSides& race, std::uint64_t limit, unsigned threads) {
  std::vector<std::uint64_t> ourChanges;
  auto start = Clock::now();
  series::leaderChanges(
      race, 0, limit, [&](std::uint64_t p, series::RaceLeader) { ourChanges.push_back(p); },
      threads);
  const double ours = secondsSince(start);

  // The peer: the same plain walk, noting each prime at which the other side comes ahead.
  const std::vector<int> weight = weightsOf(race);
  const std::uint64_t q = race.modulus;
  std::vector<std::uint64_t> walkChanges;
  start = Clock::now();
  primesieve::iterator it(0, limit);
  std::int64_t difference = 0;
  int leader = 0;
  for (std::uint64_t p = it.next_prime(); p <= limit; p = it.next_prime()) {
    difference += weight[p % q];
    const int sign = (difference > 0) - (difference < 0);
    if (sign != 0 && sign != leader) leader = sign, walkChanges.push_back(p);
  }
  const double peer = secondsSince(start);
  std::printf(
      "%zu changes up to %llu mod %u, %u threads: %.3f s, plain walk %.3f s, ratio %.2f%s\n",
      ourChanges.size(), static_cast<unsigned long long>(limit), race.modulus, threads, ours, peer,
      ours / peer, ourChanges == walkChanges ? "" : "  CHANGES DIFFER");
  return ourChanges == walkChanges ? 0 : 1;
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
                 argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 1,
                 argc > 6 ? static_cast<unsigned>(std::atoi(argv[6])) : 18);
  }
  if ((mode == "lead" || mode == "changes") && argc >= 5) {
    const unsigned q = argc > 6 ? static_cast<unsigned>(std::atoi(argv[6])) : 18;
    const unsigned threads = argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 2;
    const series::RaceSides race = sides(argv[2], argv[3], q);
    return mode == "lead" ? lead(race, number(argv[4]), threads)
                          : changes(race, number(argv[4]), threads);
  }
  if (mode == "bound" && argc >= 3) {
    return bound(number(argv[2]), argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 2);
  }
  std::fprintf(
      stderr,
      "usage: race_driver table X [POINTS] [THREADS] [ROUNDS] [Q] | lead A,.. B,.. LIMIT [THREADS] "
      "[Q] | changes A,.. B,.. LIMIT [THREADS] [Q] | bound X [THREADS]\n");
  return 2;
}

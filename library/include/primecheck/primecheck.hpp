// primecheck as a library: prime counts in residue classes, prime races, proven verdicts and
// factorisations of whole numbers below 10^100, and runs of the series Q = A + 18·X as records
// or protocol lines. Plain functions over the engine; each long one takes a Control with an
// optional progress callback, a stop token and the number of worker threads.
//
// Errors: bad arguments throw std::invalid_argument with a sentence that says what is wrong;
// a computation stopped through its Control throws primecheck::Stopped. Whole numbers past
// 2^64 are unsigned __int128 (counts and x, below 10^22) or decimal text (numbers below 10^100).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(PRIMECHECK_LIBRARY_BUILD)
#define PRIMECHECK_API __attribute__((visibility("default")))
#else
#define PRIMECHECK_API
#endif

namespace primecheck {

__extension__ typedef unsigned __int128 uint128;

// The library's version, "major.minor.patch".
PRIMECHECK_API std::string version();

// A count or an x in decimal digits, as the command line writes them.
PRIMECHECK_API std::string decimalText(uint128 value);

// How a long call runs: progress(fraction done, 0 … 1, never decreasing) is called on the
// calling thread every 50 ms or so, and the stop token asked as often; once a stop is requested
// the call ends within about that time by throwing Stopped. threads = 0 takes one per core.
struct Control {
  std::function<void(double)> progress;
  std::stop_token stop;
  unsigned threads = 0;
};

class PRIMECHECK_API Stopped : public std::runtime_error {
 public:
  Stopped() : std::runtime_error("the computation was stopped") {}
};

// --- Prime counts -------------------------------------------------------------------------------

// The moduli whose classes are counted sublinearly: 1, 2, 3, 4, 6, 8, 9, 12, 18, 24.
PRIMECHECK_API bool isCountedModulus(unsigned q);

// x must be below 10^22.
inline constexpr uint128 kCountLimit = uint128{10'000'000'000} * 1'000'000'000'000;

// π(x) for q = 1, else π(x; q, a), the primes p ≤ x with p ≡ a (mod q); 0 ≤ a < q, q counted.
PRIMECHECK_API uint128 primeCount(uint128 x, unsigned q = 1, unsigned a = 0,
                                  const Control& control = {});

// π(x; q, a) for every residue 0 ≤ a < q, indexed by a (a class not coprime to q holds at most
// the one prime that divides q).
PRIMECHECK_API std::vector<uint128> primeCounts(uint128 x, unsigned q, const Control& control = {});

// --- Prime races mod q --------------------------------------------------------------------------

// The residues 0 ≤ a < q coprime to q, ascending: the columns of a race table mod q.
PRIMECHECK_API std::vector<unsigned> raceResidues(unsigned q);

// One row of a race table: x and π(x; q, a) for the residues of raceResidues(q), in that order.
struct RaceRow {
  uint128 x = 0;
  std::vector<uint128> counts;
};

// The points of a table, `points` whole numbers spaced evenly in log x from `from` to `to`
// (1 ≤ from ≤ to < 10^22, both included; points that round to the same number appear once).
PRIMECHECK_API std::vector<uint128> racePoints(uint128 from, uint128 to, std::size_t points);

// The race table: each row handed to `row` as it is done, in ascending x. q counted and ≥ 3.
PRIMECHECK_API void raceTable(uint128 from, uint128 to, std::size_t points, unsigned q,
                              const std::function<void(const RaceRow&)>& row,
                              const Control& control = {});

// Two sides of a race mod q (3 ≤ q ≤ 1000): non-empty disjoint sets of residues coprime to q.
struct RaceSides {
  unsigned modulus = 18;
  std::vector<unsigned> leading, trailing;
};

struct FirstLead {
  bool found = false;  // false: no lead up to the limit
  // The least x ≥ from at which the primes of the leading side outnumber the trailing side's.
  std::uint64_t x = 0;
  // Primes of the leading side minus those of the trailing side up to from (0 from 0).
  std::int64_t differenceAtFrom = 0;
};

// Searches from ≤ x ≤ to, to below 2^64.
PRIMECHECK_API FirstLead firstLead(const RaceSides& sides, std::uint64_t from, std::uint64_t to,
                                   const Control& control = {});

struct LeaderChange {
  std::uint64_t prime = 0;
  int leader = 0;  // the side now ahead: +1 the leading side, −1 the trailing side
};

struct LeaderChanges {
  std::int64_t differenceAtFrom = 0;  // as in FirstLead; its sign is the leader at the start
  std::vector<LeaderChange> changes;  // ascending
  // Over the integers n of [max(from, 2), to]: how many had each side ahead after n, and level.
  std::uint64_t leadingIntegers = 0, trailingIntegers = 0, levelIntegers = 0;
  // Over the real x of [max(from, 2), to]: ∫ dx/x where each side was ahead, and where level.
  double leadingLog = 0, trailingLog = 0, levelLog = 0;
};

// Every change of leader over [from, to], to below 2^64.
PRIMECHECK_API LeaderChanges leaderChanges(const RaceSides& sides, std::uint64_t from,
                                           std::uint64_t to, const Control& control = {});

// --- Single numbers, 0 ≤ n < 10^100, in decimal digits ------------------------------------------
// Exact and proven: below 2^64 by Baillie-PSW, which has no exception there; past 2^64 a prime
// by a primality certificate and each factor of a composite likewise, as in a run's protocol.

PRIMECHECK_API bool isPrime(std::string_view n, const Control& control = {});

// The prime factors of n ≥ 1 with their exponents, ascending (none for 1).
PRIMECHECK_API std::vector<std::pair<std::string, unsigned>> factor(std::string_view n,
                                                                    const Control& control = {});

// The least divisor d > 1 of n ≥ 2 (n itself for a prime).
PRIMECHECK_API std::string smallestDivisor(std::string_view n, const Control& control = {});

// --- Runs of the series Q = A + 18·X ------------------------------------------------------------

enum class SeriesMode { Plain, Factors, Series };

struct SeriesRun {
  std::string start = "1";  // X: whole numbers in decimal digits, or texts the protocol reads
  std::string end = "100";  // ("1e6")
  int residue = 1;          // A: 1, 5, 7, 11, 13 or 17
};

// A number of a run, as the command line's --format csv gives it (whole numbers in full).
struct SeriesRecord {
  std::string x, q;
  std::string verdict;   // "prime", "composite" or "listed"
  std::string divisor;   // Plain, composite: the smallest divisor
  std::string cofactor;  // Plain, composite: q / divisor
  std::string factors;   // Factors, composite: "5^2*7"
};

// The numbers of the run, one record each, in the series' order.
PRIMECHECK_API void series(const SeriesRun& run, SeriesMode mode,
                           const std::function<void(const SeriesRecord&)>& record,
                           const Control& control = {});

// The run's protocol, line by line (UTF-8, no line ends), as the command line writes it.
PRIMECHECK_API void protocol(const SeriesRun& run, bool factors, bool detailed,
                             const std::function<void(std::string_view)>& line,
                             const Control& control = {});

}  // namespace primecheck

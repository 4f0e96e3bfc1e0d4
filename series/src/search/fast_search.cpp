// The candidates of the protocol are every whole number from 2 up, so the smallest accepted
// one is the smallest prime factor, with three exceptions: 0 (every candidate divides it, the
// first is 2), 1 and the primes above 3 (no candidate up to √x + 2 divides them), and 2 and 3
// (their only prime factor is themselves, a candidate unless skipped).
#include "search/fast_search.hpp"

#include <algorithm>
#include <cstring>

#include "numbers/factorization.hpp"
#include "numbers/integer_sqrt.hpp"
#include "numbers/prime_test.hpp"
#include "platform/per_thread.hpp"
#include "sieve/progression_sieve.hpp"

namespace series {
namespace {

std::uint64_t answerBelowFour(std::uint64_t x, bool skipSelf) {
  if (x == 0) return 2;
  if (x == 1 || skipSelf) return 0;
  return x;
}

// The factor list splits every entry again and again until each is prime, always asking with
// the entry itself skipped. So such a question gets the whole factorisation, kept per thread:
// the splits that follow ask about divisors of the same number and are answered from it.
std::uint64_t smallestFactorForSplit(std::uint64_t x) {
  thread_local std::uint64_t factorizedValue = 0;
  thread_local PrimeFactors factors;
  if (factorizedValue == 0 || factorizedValue % x != 0) {
    factorize(x, factors);
    factorizedValue = x;
  }
  std::uint64_t smallest = x;
  for (int i = 0; i < factors.count; ++i) {
    const std::uint64_t p = factors.primes[static_cast<std::size_t>(i)];
    if (p < smallest && x % p == 0) smallest = p;
  }
  return smallest;
}

bool passes(std::uint64_t x) { return x == 1 || (x > 3 && isPrime(x)); }

// How far to sieve a block whose largest number is `last`.
struct SievePlan {
  std::uint32_t root;
  std::uint32_t limit;       // every prime up to here
  std::uint32_t startLimit;  // for a new start: some headroom for the growing numbers of a run

  explicit SievePlan(std::uint64_t last) : root(floorSquareRoot(last)) {
    const bool full = root <= FastSearch::kFullSieveLimit;
    limit = full ? root : FastSearch::kPartialSieveLimit;
    startLimit =
        full ? std::min<std::uint32_t>(root + root / 16, FastSearch::kFullSieveLimit) : limit;
  }

  // A short block is searched number by number unless the thread's sieve goes on anyway.
  template <typename Sieve>
  bool worthSieving(const Sieve& sieve, std::uint64_t first, std::uint64_t step,
                    std::uint64_t count) const {
    if (step == 0 || root < 2) return false;
    return count >= FastSearch::kShortestSievedBlock || sieve.continues(first, step, limit);
  }
};

// What a sieve with limit `used` settles for the numbers from first to last.
struct SieveReach {
  std::uint32_t used;
  std::uint64_t limitSquared;
  bool decidesAll;  // no number is 0 … 3 or a sieving prime, and √last ≤ used

  SieveReach(std::uint32_t usedLimit, std::uint64_t first, std::uint64_t last)
      : used(usedLimit),
        limitSquared(static_cast<std::uint64_t>(used) * used),
        decidesAll(last <= limitSquared && first > used) {}
};

template <typename Cells>
ProgressionSieve<Cells>& threadSieve() {
  return perThread<ProgressionSieve<Cells>>();
}

// Sieves first + i·step, i < count, with the thread's sieve of Cells and hands every segment
// to onSegment(index, cells, reach). Returns false, having done nothing, when the block is
// better searched number by number.
template <typename Cells, typename OnSegment>
bool sieveBlock(std::uint64_t first, std::uint64_t step, std::uint64_t count,
                OnSegment&& onSegment) {
  const std::uint64_t last = first + (count - 1) * step;
  auto& sieve = threadSieve<Cells>();
  const SievePlan plan(last);
  if (!plan.worthSieving(sieve, first, step, count)) return false;
  const SieveReach reach(sieve.limitFor(first, step, plan.limit, plan.startLimit), first, last);
  sieve.sieve(first, step, count, plan.limit, plan.startLimit,
              [&](std::uint64_t index, auto cells) { onSegment(index, cells, reach); });
  return true;
}

// Whether a number passes, given its flag (1: no prime factor up to `used`).
bool passesFromFlag(std::uint64_t x, std::uint8_t flag, const SieveReach& reach) {
  if (x <= reach.used) return passes(x);  // 0 … 3, or possibly a sieving prime itself
  if (flag == 0) return false;
  if (x <= reach.limitSquared) return true;
  return reach.used >= (1u << 11) ? isPrimeWithoutSmallFactors(x) : isPrime(x);
}

}  // namespace

std::uint64_t FastSearch::smallestCandidate(std::uint64_t x, bool skipSelf) const {
  if (x < 4) return answerBelowFour(x, skipSelf);
  const std::uint64_t p = skipSelf ? smallestFactorForSplit(x) : smallestPrimeFactor(x);
  return p == x ? 0 : p;
}

void FastSearch::smallestCandidates(std::uint64_t first, std::uint64_t step,
                                    std::span<std::uint64_t> out) const {
  if (out.empty()) return;
  const bool sieved = sieveBlock<SmallestFactorCells>(
      first, step, out.size(),
      [&](std::uint64_t index, std::span<const std::uint32_t> factors, const SieveReach& reach) {
        std::uint64_t* result = out.data() + index;
        if (reach.decidesAll) {
          for (std::size_t k = 0; k < factors.size(); ++k) {
            result[k] = factors[k] == SmallestFactorCells::kNone ? 0 : factors[k];
          }
          return;
        }
        std::uint64_t x = first + index * step;
        for (const std::uint32_t factor : factors) {
          if (x < 4) {
            *result = answerBelowFour(x, false);
          } else if (factor != SmallestFactorCells::kNone) {
            *result = factor == x ? 0 : factor;  // a sieving prime itself
          } else if (x <= reach.limitSquared) {
            *result = 0;
          } else {
            const std::uint64_t p = reach.used >= (1u << 11)
                                        ? smallestPrimeFactorWithoutSmallFactors(x)
                                        : smallestPrimeFactor(x);
            *result = p == x ? 0 : p;
          }
          x += step;
          ++result;
        }
      });
  if (sieved) return;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = smallestCandidate(first + i * step, false);
}

void FastSearch::primeLikeVerdicts(std::uint64_t first, std::uint64_t step,
                                   std::span<std::uint64_t> out) const {
  if (out.empty()) return;
  const bool sieved = sieveBlock<CompositeFlagCells>(
      first, step, out.size(),
      [&](std::uint64_t index, std::span<const std::uint8_t> flags, const SieveReach& reach) {
        std::uint64_t* result = out.data() + index;
        if (reach.decidesAll) {
          for (std::size_t k = 0; k < flags.size(); ++k) result[k] = flags[k] ^ 1u;
          return;
        }
        std::uint64_t x = first + index * step;
        for (std::size_t k = 0; k < flags.size(); ++k, x += step) {
          result[k] = passesFromFlag(x, flags[k], reach) ? 0 : 1;
        }
      });
  if (sieved) return;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = passes(first + i * step) ? 0 : 1;
}

std::uint64_t FastSearch::countPrimeLike(std::uint64_t first, std::uint64_t step,
                                         std::uint64_t count) const {
  if (count == 0) return 0;
  std::uint64_t passing = 0;
  const bool sieved = sieveBlock<CompositeFlagCells>(
      first, step, count,
      [&](std::uint64_t index, std::span<const std::uint8_t> flags, const SieveReach& reach) {
        if (reach.decidesAll) {
          // Flags are 0 or 1: eight at a time, summed by one multiplication.
          std::size_t k = 0;
          for (; k + 8 <= flags.size(); k += 8) {
            std::uint64_t word;
            std::memcpy(&word, flags.data() + k, 8);
            passing += (word * 0x0101010101010101ull) >> 56;
          }
          for (; k < flags.size(); ++k) passing += flags[k];
          return;
        }
        std::uint64_t x = first + index * step;
        for (std::size_t k = 0; k < flags.size(); ++k, x += step) {
          passing += passesFromFlag(x, flags[k], reach);
        }
      });
  if (sieved) return passing;
  for (std::uint64_t i = 0; i < count; ++i) passing += passes(first + i * step);
  return passing;
}

const DivisorSearch& fastSearch() {
  static const FastSearch search;
  return search;
}

}  // namespace series

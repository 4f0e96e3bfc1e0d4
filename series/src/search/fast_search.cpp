// The candidates of the protocol are every whole number from 2 up, so the smallest accepted
// one is the smallest prime factor, with three exceptions: 0 (every candidate divides it, the
// first is 2), 1 and the primes above 3 (no candidate up to √x + 2 divides them), and 2 and 3
// (their only prime factor is themselves, a candidate unless skipped).
#include "search/fast_search.hpp"

#include <algorithm>
#include <cstring>

#include "numbers/baillie_psw.hpp"
#include "numbers/factorization.hpp"
#include "numbers/integer_sqrt.hpp"
#include "numbers/small_primes.hpp"
#include "sieve/progression_sieve.hpp"

namespace series {
namespace {

std::uint64_t answerBelowFour(std::uint64_t x, bool skipSelf) {
  if (x == 0) return 2;
  if (x == 1 || skipSelf) return 0;
  return x;
}

bool passes(std::uint64_t x) { return x == 1 || (x > 3 && isPrime(x)); }

// How far to sieve a block whose largest number is `last`.
struct SievePlan {
  std::uint32_t root;
  std::uint32_t limit;       // every prime up to here
  std::uint32_t startLimit;  // for a new start: some headroom for the growing numbers of a run

  explicit SievePlan(std::uint64_t last) : root(floorSquareRoot(last)) {
    const bool full = root <= kFullSieveLimit;
    limit = full ? root : kPartialSieveLimit;
    const std::uint32_t headroom = std::min(root / 16, kLargestSieveHeadroom);
    startLimit = full ? std::min<std::uint32_t>(root + headroom, kFullSieveLimit) : limit;
  }

  // A short block is searched number by number unless the thread's sieve goes on anyway.
  template <typename Sieve>
  bool worthSieving(const Sieve& sieve, std::uint64_t first, std::uint64_t step,
                    std::uint64_t count) const {
    if (step == 0 || root < 2) return false;
    return count >= kShortestSievedBlock || sieve.continues(first, step, limit);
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

// Sieves first + i·step, i < count, with the searcher's sieve of Cells and hands every segment
// to onSegment(index, cells, reach). Returns false, having done nothing, when the block is
// better searched number by number.
template <typename Cells, typename OnSegment>
bool sieveBlock(ProgressionSieve<Cells>& sieve, std::uint64_t first, std::uint64_t step,
                std::uint64_t count, OnSegment&& onSegment) {
  const std::uint64_t last = first + (count - 1) * step;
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
  return reach.used >= kSmallPrimeBound ? isPrimeWithoutSmallFactors(x) : isPrime(x);
}

}  // namespace

std::uint64_t FastSearcher::smallestDivisor(std::uint64_t x) {
  if (x < 4) return answerBelowFour(x, false);
  const std::uint64_t p = smallestPrimeFactor(x);
  return p == x ? 0 : p;
}

// The factor list splits every entry again and again until each is prime. So a split gets the
// whole factorisation, and the splits that follow, which ask about divisors of the same
// number, are answered from it.
std::uint64_t FastSearcher::smallestProperDivisor(std::uint64_t x) {
  if (x < 4) return answerBelowFour(x, true);
  if (factorizedValue_ == 0 || factorizedValue_ % x != 0) {
    factorize(x, factors_);
    factorizedValue_ = x;
  }
  std::uint64_t smallest = x;
  for (int i = 0; i < factors_.count; ++i) {
    const std::uint64_t p = factors_.primes[static_cast<std::size_t>(i)];
    if (p < smallest && x % p == 0) smallest = p;
  }
  return smallest == x ? 0 : smallest;
}

void FastSearcher::smallestDivisors(std::uint64_t first, std::uint64_t step,
                                    std::span<std::uint64_t> out) {
  if (out.empty()) return;
  const bool sieved = sieveBlock(
      factorSieve_, first, step, out.size(),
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
            const std::uint64_t p = reach.used >= kSmallPrimeBound
                                        ? smallestPrimeFactorWithoutSmallFactors(x)
                                        : smallestPrimeFactor(x);
            *result = p == x ? 0 : p;
          }
          x += step;
          ++result;
        }
      });
  if (sieved) return;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = smallestDivisor(first + i * step);
}

std::uint64_t FastSearcher::countPrimeLike(std::uint64_t first, std::uint64_t step,
                                           std::uint64_t count) {
  if (count == 0) return 0;
  std::uint64_t passing = 0;
  const bool sieved = sieveBlock(
      flagSieve_, first, step, count,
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
        if (reach.used < kSmallPrimeBound) {
          for (std::size_t k = 0; k < flags.size(); ++k, x += step) {
            passing += passesFromFlag(x, flags[k], reach);
          }
          return;
        }
        // The numbers that the flags leave open are tested together, side by side.
        openNumbers_.clear();
        for (std::size_t k = 0; k < flags.size(); ++k, x += step) {
          if (x <= reach.used) {
            passing += passes(x);
          } else if (flags[k] != 0) {
            if (x <= reach.limitSquared) {
              ++passing;
            } else {
              openNumbers_.push_back(x);
            }
          }
        }
        openVerdicts_.resize(openNumbers_.size());
        arePrimeWithoutSmallFactors(openNumbers_, openVerdicts_);
        for (const std::uint8_t verdict : openVerdicts_) passing += verdict;
      });
  if (sieved) return passing;
  for (std::uint64_t i = 0; i < count; ++i) passing += passes(first + i * step);
  return passing;
}

const DivisorSearch& fastSearch() {
  static const SearchWith<FastSearcher> search;
  return search;
}

}  // namespace series

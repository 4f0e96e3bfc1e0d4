// The candidates of the protocol are every whole number from 2 up, so the smallest accepted
// one is the smallest prime factor, with three exceptions: 0 (every candidate divides it, the
// first is 2), 1 and the primes above 3 (no candidate up to √x + 2 divides them), and 2 and 3
// (their only prime factor is themselves, a candidate unless skipped).
#include "fast_search.hpp"

#include <algorithm>
#include <cmath>

#include "factorization.hpp"
#include "prime_test.hpp"
#include "progression_sieve.hpp"

namespace series {
namespace {

std::uint64_t answerBelowFour(std::uint64_t x, bool skipSelf) {
  if (x == 0) return 2;
  if (x == 1 || skipSelf) return 0;
  return x;
}

std::uint32_t floorSquareRoot(std::uint64_t x) {
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(x)));
  while (root > 0xFFFFFFFFu || root * root > x) --root;
  while (root < 0xFFFFFFFFu && (root + 1) * (root + 1) <= x) ++root;
  return static_cast<std::uint32_t>(root);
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

}  // namespace

std::uint64_t FastSearch::smallestCandidate(std::uint64_t x, bool skipSelf) const {
  if (x < 4) return answerBelowFour(x, skipSelf);
  const std::uint64_t p = skipSelf ? smallestFactorForSplit(x) : smallestPrimeFactor(x);
  return p == x ? 0 : p;
}

void FastSearch::smallestCandidates(std::uint64_t first, std::uint64_t step,
                                    std::span<std::uint64_t> out) const {
  searchBlock<true>(first, step, out);
}

void FastSearch::primeLikeVerdicts(std::uint64_t first, std::uint64_t step,
                                   std::span<std::uint64_t> out) const {
  searchBlock<false>(first, step, out);
}

template <bool kExact>
void FastSearch::searchBlock(std::uint64_t first, std::uint64_t step,
                             std::span<std::uint64_t> out) const {
  if (out.empty()) return;
  const std::uint64_t last = first + (out.size() - 1) * step;
  const std::uint32_t root = floorSquareRoot(last);
  const bool fullSieve = root <= kFullSieveLimit;
  const std::uint32_t limit = fullSieve ? root : kPartialSieveLimit;
  // Some headroom, so that the growing numbers of a run keep the same sieve for long.
  const std::uint32_t startLimit =
      fullSieve ? std::min<std::uint32_t>(root + root / 16, kFullSieveLimit) : limit;

  thread_local ProgressionSieve sieve;
  if (step == 0 || root < 2 ||
      (out.size() < kShortestSievedBlock && !sieve.continues(first, step, limit))) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::uint64_t x = first + i * step;
      out[i] = smallestCandidate(x, false);
    }
    return;
  }

  const std::uint32_t used = sieve.limitFor(first, step, limit, startLimit);
  const std::uint64_t limitSquared = static_cast<std::uint64_t>(used) * used;
  // The usual case: the sieve decides everything (it reaches √Q) and no number of the block is
  // 0 to 3 or a sieving prime itself, so a number without a sieved factor is prime.
  const bool sieveDecides = last <= limitSquared && first > used;
  const auto visit = [&](std::uint64_t index, std::span<const std::uint32_t> factors) {
    std::uint64_t* result = out.data() + index;
    if (sieveDecides) {
      for (std::size_t k = 0; k < factors.size(); ++k) {
        result[k] = factors[k] == ProgressionSieve::kNoFactor ? 0 : factors[k];
      }
      return;
    }
    std::uint64_t x = first + index * step;
    for (const std::uint32_t factor : factors) {
      if (x < 4) {
        *result = answerBelowFour(x, false);
      } else if (factor != ProgressionSieve::kNoFactor) {
        *result = factor == x ? 0 : factor;  // a sieving prime itself
      } else if (x <= limitSquared) {
        *result = 0;
      } else if constexpr (kExact) {
        const std::uint64_t p = used >= (1u << 11) ? smallestPrimeFactorWithoutSmallFactors(x)
                                                    : smallestPrimeFactor(x);
        *result = p == x ? 0 : p;
      } else {
        const bool prime = used >= (1u << 11) ? isPrimeWithoutSmallFactors(x) : isPrime(x);
        *result = prime ? 0 : 1;
      }
      x += step;
      ++result;
    }
  };
  sieve.sieve(first, step, out.size(), limit, startLimit, visit);
}

const DivisorSearch& fastSearch() {
  static const FastSearch search;
  return search;
}

}  // namespace series

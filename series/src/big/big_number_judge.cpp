#include "big/big_number_judge.hpp"

#include <span>

#include "big/proven_primes.hpp"

namespace series {
namespace {

// Trial division's bounds past the sieve's 2^16, rising. PARI's factoring divides by the primes
// up to 2^20 too, so the first bound costs little; the second, some 50 ms at 100 digits, only
// pays where factoring the rest could take long.
constexpr unsigned long kNearTrialBounds[] = {1ul << 20};
constexpr unsigned long kFarTrialBounds[] = {1ul << 20, 1ul << 24};
constexpr int kFarTrialFromBits = 160;

std::span<const unsigned long> trialBoundsFor(const BigWhole& q) {
  if (q.bitWidth() < kFarTrialFromBits) return kNearTrialBounds;
  return kFarTrialBounds;
}

}  // namespace

std::optional<bool> BigNumberJudge::isPrime(const BigWhole& q, std::uint32_t sievedFactor) {
  if (sievedFactor != 0) return false;
  const auto probable = isProbablePrime(q, stop_);
  if (!probable || !*probable) return probable;
  return isProvenPrime(q, stop_, true);
}

std::optional<BigWhole> BigNumberJudge::smallestPrimeFactor(const BigWhole& q,
                                                            std::uint32_t sievedFactor) {
  // The sieve tried every prime below 2^16 in order.
  if (sievedFactor != 0) return BigWhole(WholeNumber{sievedFactor});
  const auto prime = isPrime(q, sievedFactor);
  if (!prime) return std::nullopt;
  if (*prime) return BigWhole();
  // A small factor is looked for first and far: one found by trial division is the smallest.
  // The full factorisation, which alone proves a larger factor the smallest, may take hours
  // once the cofactor is a product of two large primes.
  for (const unsigned long bound : trialBoundsFor(q)) {
    const auto smallest = smallestPrimeFactorUpTo(q, bound, stop_);
    if (!smallest || !smallest->isZero()) return smallest;
  }
  if (!provenPrimeFactors(q, factors_, stop_)) return std::nullopt;
  return factors_.front();
}

bool BigNumberJudge::primeFactors(const BigWhole& q, std::uint32_t sievedFactor,
                                  std::vector<BigWhole>& out) {
  out.clear();
  const auto prime = isPrime(q, sievedFactor);
  if (!prime) return false;
  if (*prime) return true;
  return provenPrimeFactors(q, out, stop_);
}

}  // namespace series

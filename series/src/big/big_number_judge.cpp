#include "big/big_number_judge.hpp"

#include <span>

#include "big/proven_primes.hpp"
#include "protocol/big_mode_steps.hpp"

namespace series {
namespace {

// Trial division's bounds past the sieve's 2^16, rising. PARI's factoring divides by the primes
// up to 2^20 too, so the first bound costs little; the second, some 50 ms at 100 digits, only
// pays where factoring the rest could take long.
constexpr unsigned long kNearTrialBounds[] = {1ul << 20};
constexpr unsigned long kFarTrialBounds[] = {1ul << 20, 1ul << 24};
constexpr int kFarTrialFromBits = 160;
// A factor that rho or ECM found is proven the smallest by trial division up to it, at most this
// far: some 7 s at 100 digits on the loaded test machine for 2^30.
constexpr unsigned long kProofByTrialUpTo = 1ul << 32;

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
  if (q.bitWidth() >= kFarTrialFromBits) {
    const auto found = factorProvenSmallest(q);
    if (!found || !found->isZero()) return found;
  }
  if (!provenPrimeFactors(q, factors_, stop_)) return std::nullopt;
  return factors_.front();
}

std::optional<BigWhole> BigNumberJudge::factorProvenSmallest(const BigWhole& q) {
  static const BigWhole kTwoTo64Big(kTwoTo64);
  const auto found = quickFactor(q, stop_);
  if (!found || found->isZero() || !(*found < kTwoTo64Big)) return found ? BigWhole() : found;
  if (!provenPrimeFactors(*found, factors_, stop_)) return std::nullopt;
  const BigWhole prime = factors_.front();
  // Proven the smallest when the rest, larger, is prime ...
  const auto restIsPrime = isPrime(exactQuotient(q, prime), 0);
  if (!restIsPrime) return std::nullopt;
  if (*restIsPrime) return prime;
  // ... or, where that costs seconds rather than hours, by trial division up to it, which
  // finds it or a smaller one.
  if (prime < BigWhole(WholeNumber{kProofByTrialUpTo})) {
    return smallestPrimeFactorUpTo(q, static_cast<unsigned long>(prime.toWholeNumber()), stop_);
  }
  return BigWhole();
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

#include "big/big_number_judge.hpp"

#include "big/proven_primes.hpp"

namespace series {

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

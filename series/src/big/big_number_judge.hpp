// What the protocol asks of one Q past 2^64, answered from its sieve entry (the smallest prime
// below 2^16 that divides it, 0 when none does) and PARI: whether Q is prime, its smallest prime
// factor, all its prime factors. Every prime is proven. Each answer is nothing (or false) when
// the run was stopped.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "big/pari_stop.hpp"
#include "numbers/big_whole.hpp"

namespace series {

class BigNumberJudge {
 public:
  explicit BigNumberJudge(const PariStop& stop) : stop_(stop) {}

  std::optional<bool> isPrime(const BigWhole& q, std::uint32_t sievedFactor);

  // The smallest prime factor of q, or 0 when q is prime.
  std::optional<BigWhole> smallestPrimeFactor(const BigWhole& q, std::uint32_t sievedFactor);

  // The prime factors of q ascending with multiplicity; empty when q is prime.
  bool primeFactors(const BigWhole& q, std::uint32_t sievedFactor, std::vector<BigWhole>& out);

 private:
  // For q with no factor up to the far trial bound: a factor that rho or ECM finds, when it can
  // be proven the smallest; 0 when none is found or proven.
  std::optional<BigWhole> factorProvenSmallest(const BigWhole& q);

  const PariStop& stop_;
  std::vector<BigWhole> factors_;
};

}  // namespace series

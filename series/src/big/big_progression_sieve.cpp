// Each prime p strikes the indices i with first + i·step ≡ 0 (mod p): i ≡ −first·step⁻¹, then
// every p-th one; a prime that divides the step divides every number or none. Primes go in
// ascending order and only strike entries still empty, so each entry keeps its smallest.
#include "big/big_progression_sieve.hpp"

#include "sieve/eratosthenes.hpp"

namespace series {
namespace {

const std::vector<std::uint32_t>& sievingPrimes() {
  static const std::vector<std::uint32_t> primes = [] {
    std::vector<std::uint32_t> list;
    generatePrimesUpTo(kBigSieveLimit - 1, list);
    return list;
  }();
  return primes;
}

// a⁻¹ mod p for a coprime to the prime p, by Fermat.
std::uint64_t inverseModulo(std::uint64_t a, std::uint64_t p) {
  std::uint64_t result = 1;
  std::uint64_t base = a % p;
  for (std::uint64_t e = p - 2; e != 0; e >>= 1) {
    if (e & 1) result = result * base % p;
    base = base * base % p;
  }
  return result;
}

}  // namespace

std::span<const std::uint32_t> BigProgressionSieve::smallestFactors(const BigWhole& first,
                                                                    std::uint64_t step,
                                                                    std::size_t count) {
  factors_.assign(count, 0);
  for (const std::uint32_t p : sievingPrimes()) {
    const std::uint64_t firstRest = first.remainder(p);
    const std::uint64_t stepRest = step % p;
    if (stepRest == 0) {
      if (firstRest != 0) continue;
      for (std::uint32_t& entry : factors_) {
        if (entry == 0) entry = p;
      }
      continue;
    }
    const std::uint64_t firstIndex = (p - firstRest) % p * inverseModulo(stepRest, p) % p;
    for (std::uint64_t i = firstIndex; i < count; i += p) {
      if (factors_[i] == 0) factors_[i] = p;
    }
  }
  return factors_;
}

}  // namespace series

// Each prime p strikes the indices i with first + i·step ≡ 0 (mod p): i ≡ −first·step⁻¹, then
// every p-th one; a prime that divides the step divides every number or none. Primes go in
// ascending order and only strike entries still empty, so each entry keeps its smallest.
#include "big/big_progression_sieve.hpp"

#include <cassert>

#include "sieve/eratosthenes.hpp"

namespace series {
namespace {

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

struct SievingPrime {
  std::uint32_t prime;
  std::uint32_t stepInverse;  // step⁻¹ mod p, 0 when p divides the step
};

// The primes with the inverse of the step, worked out once: the step is always the series'.
const std::vector<SievingPrime>& sievingPrimes(std::uint64_t step) {
  static const std::uint64_t tableStep = step;
  static const std::vector<SievingPrime> primes = [] {
    std::vector<std::uint32_t> list;
    generatePrimesUpTo(kBigSieveLimit - 1, list);
    std::vector<SievingPrime> table;
    for (const std::uint32_t p : list) {
      const bool divides = tableStep % p == 0;
      table.push_back({p, divides ? 0u : static_cast<std::uint32_t>(inverseModulo(tableStep, p))});
    }
    return table;
  }();
  assert(step == tableStep);
  return primes;
}

}  // namespace

std::span<const std::uint32_t> BigProgressionSieve::smallestFactors(const BigWhole& first,
                                                                    std::uint64_t step,
                                                                    std::size_t count) {
  factors_.assign(count, 0);
  for (const auto [p, stepInverse] : sievingPrimes(step)) {
    const std::uint64_t firstRest = first.remainder(p);
    if (stepInverse == 0) {
      if (firstRest != 0) continue;
      for (std::uint32_t& entry : factors_) {
        if (entry == 0) entry = p;
      }
      continue;
    }
    const std::uint64_t firstIndex = (p - firstRest) % p * stepInverse % p;
    for (std::uint64_t i = firstIndex; i < count; i += p) {
      if (factors_[i] == 0) factors_[i] = p;
    }
  }
  return factors_;
}

}  // namespace series

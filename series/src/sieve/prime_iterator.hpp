// The engine's prime iterator and prime list: libprimesieve's where the build has it
// (PRIMECHECK_HAVE_PRIMESIEVE), else the engine's own segmented sieve, which gives the same
// primes in the same order (tests/series/sieve/segmented_prime_iterator_test.cpp).
#pragma once

#include <cstdint>
#include <vector>

#ifdef PRIMECHECK_HAVE_PRIMESIEVE
#include <primesieve.hpp>
#else
#include "sieve/eratosthenes.hpp"
#include "sieve/segmented_prime_iterator.hpp"
#endif

namespace series {

#ifdef PRIMECHECK_HAVE_PRIMESIEVE
class PrimeIterator {
 public:
  explicit PrimeIterator(std::uint64_t start = 0, std::uint64_t stopHint = UINT64_MAX)
      : it_(start, stopHint) {}
  std::uint64_t nextPrime() { return it_.next_prime(); }
  std::uint64_t prevPrime() { return it_.prev_prime(); }

 private:
  primesieve::iterator it_;
};

// Appends every prime up to and including limit (< 2^32), ascending.
inline void appendPrimesUpTo(std::uint64_t limit, std::vector<std::uint32_t>& primes) {
  primesieve::generate_primes(limit, &primes);
}
#else
using PrimeIterator = SegmentedPrimeIterator;

inline void appendPrimesUpTo(std::uint64_t limit, std::vector<std::uint32_t>& primes) {
  std::vector<std::uint32_t> found;
  generatePrimesUpTo(static_cast<std::uint32_t>(limit), found);
  primes.insert(primes.end(), found.begin(), found.end());
}
#endif

}  // namespace series

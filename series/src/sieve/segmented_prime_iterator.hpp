// The primes from a start onwards or downwards, one at a time, as a segmented sieve of
// Eratosthenes over 64-bit ranges: each refill sieves the next window of odd numbers by the
// primes up to its square root (the engine's shared table of sieving primes). Each
// window costs π(√high) besides its length: meant for ranges below about 2^48, not up to 2^64.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sieve/sieving_primes.hpp"

namespace series {

class SegmentedPrimeIterator {
 public:
  // One direction per iterator. nextPrime() first gives the least prime ≥ start, prevPrime() the
  // greatest prime ≤ start. stopHint, the last number the caller expects to reach, sizes the
  // windows.
  explicit SegmentedPrimeIterator(std::uint64_t start = 0, std::uint64_t stopHint = UINT64_MAX);

  // Throws std::range_error beyond the greatest 64-bit prime.
  std::uint64_t nextPrime();
  // 0 once below 2.
  std::uint64_t prevPrime();

 private:
  void sieve(std::uint64_t low, std::uint64_t high);  // primes_ := the primes in [low, high]
  std::uint64_t windowSpan() const;

  std::uint64_t start_, stopHint_;
  bool started_ = false;
  std::uint64_t low_ = 0, high_ = 0;  // primes_ holds the primes in [low_, high_]
  std::vector<std::uint64_t> primes_;
  std::size_t cursor_ = 0;  // nextPrime() gives primes_[cursor_], prevPrime() primes_[cursor_ − 1]
  std::shared_ptr<const SievingPrimeTable> sievingPrimes_;  // the engine's shared table
  std::vector<std::uint8_t> composite_;
};

}  // namespace series

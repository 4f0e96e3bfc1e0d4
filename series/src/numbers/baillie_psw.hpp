// Deterministic primality for every 64-bit number: a Baillie-PSW test, that is a strong
// probable-prime test to base 2 followed by an extra strong Lucas test (Q = 1, P = 3, 4, 5, …).
// No 64-bit composite passes both: the base-2 strong pseudoprimes below 2^64 are all known and
// none of them is a Lucas probable prime. A prime costs about three modular exponentiations'
// worth of Montgomery products, a composite usually one.
#pragma once

#include <cstdint>
#include <span>

namespace series {

// n is prime. Exact for every n.
bool isPrime(std::uint64_t n);

// The same for an odd n ≥ 3 that has no prime factor below 2^11 (sieve survivors, cofactors
// after trial division): skips the trial division.
bool isPrimeWithoutSmallFactors(std::uint64_t n);

// The P = 3, 4, 5, … of the Lucas test for odd n > 97 that is not the square of a prime below
// 2^11: the first one whose D = P² − 4 has (D/n) = −1, or 0 when the search finds n composite.
std::uint64_t lucasParameter(std::uint64_t n);

// isPrimeWithoutSmallFactors of every numbers[i] (same precondition), written to verdicts[i] as 1
// or 0; verdicts has numbers.size() places. Several numbers' exponentiations run side by side,
// so that the processor overlaps their products instead of waiting on one chain of them.
void arePrimeWithoutSmallFactors(std::span<const std::uint64_t> numbers,
                                 std::span<std::uint8_t> verdicts);

}  // namespace series

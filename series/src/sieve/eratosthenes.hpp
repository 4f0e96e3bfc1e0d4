// The engine's own sieve of Eratosthenes for the sieving primes, for builds without
// libprimesieve (the Windows cross-build). Segmented over odd numbers, so it stays within the
// cache for any limit up to 2^32 − 1.
#pragma once

#include <cstdint>
#include <vector>

namespace series {

// Replaces primes with every prime up to and including limit, ascending.
void generatePrimesUpTo(std::uint32_t limit, std::vector<std::uint32_t>& primes);

}  // namespace series

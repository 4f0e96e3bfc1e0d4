// The other deterministic 64-bit primality test, kept to measure the engine's Baillie-PSW
// against it: Miller-Rabin to the seven bases 2, 325, 9375, 28178, 450775, 9780504,
// 1795265022, which no composite below 2^64 passes.
#pragma once

#include <cstdint>

namespace series::bench {

bool isPrimeSevenBases(std::uint64_t n);

}  // namespace series::bench

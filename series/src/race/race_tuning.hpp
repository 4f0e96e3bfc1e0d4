// Every tuning choice of the race, with its reason (measured on the 2-core development machine;
// bench/race_driver.cpp and docs/race.md give the figures).
#pragma once

#include <cstdint>

namespace series::race {

// Points up to here are counted by one walk over the primes, above it each by the sublinear
// count: the walk to 10^8 takes about 25 ms, the six-class count of one x from 10^7 to 10^9
// about 10 ms (most of it starting up), and the walk serves every point below it at once (a
// table of 100 points to 10^8: 0.19 s with the bound at 10^7, 0.026 s at 10^8).
inline constexpr std::uint64_t kWalkBound = 100'000'000;

// The walk's time per number, for the fraction of the progress that its points make up.
inline constexpr double kWalkSecondsPerNumber = 3e-9;

// The first lead is searched in chunks of the number line, counted in parallel a wave at a time
// and then scanned in order. A chunk spans an eighth of what lies below it, within these
// bounds: short at first, since many leads come early, and never so long that one chunk keeps a
// stop or the wave's end waiting (2^27 numbers: about 50 ms of walking).
struct LeadChunking {
  std::uint64_t first = 1u << 16;
  std::uint64_t longest = 1u << 27;
  unsigned perWorker = 4;  // chunks per worker in a wave
};

}  // namespace series::race

// One chunk of a race's walk: the running difference D (primes of the leading side minus those of
// the trailing one) over a range of primes, as its change across the range and the highest and
// lowest values it reaches from 0 at the range's start. A lead of the leading side lies in the
// range exactly when D at its start plus the highest value is above 0; D keeps one sign over the
// whole range when D at its start plus the lowest is above 0, or plus the highest below 0.
#pragma once

#include <cstdint>
#include <vector>

#include "series/race_modulus.hpp"
#include "series/residue_class.hpp"

namespace series::race {

// +1 for a residue mod q of the leading side, −1 for the trailing side, 0 for the rest, with
// p mod q taken by a multiplication: q·⌊p·m / 2^64⌋ with m = ⌊(2^64 − 1)/q⌋ falls short of p's
// multiple of q by at most one q.
class RaceWeights {
 public:
  explicit RaceWeights(const RaceSides& sides);

  int of(std::uint64_t p) const {
    const auto quotient =
        static_cast<std::uint64_t>((static_cast<unsigned __int128>(p) * m_) >> 64);
    std::uint64_t r = p - quotient * q_;
    if (r >= q_) r -= q_;
    return weights_[r];
  }

 private:
  std::uint64_t q_;
  std::uint64_t m_;
  std::vector<std::int8_t> weights_;
};

// The sides of a race mod 18 from sets of the series' classes.
RaceSides raceSidesMod18(ClassSet leading, ClassSet trailing);

struct LeadTally {
  std::int64_t change = 0;
  std::int64_t highest = 0;  // over every prefix, the empty one included
  std::int64_t lowest = 0;   // the same
};

// The tally of the primes in [low, high].
LeadTally tallyLead(const RaceWeights& weights, std::uint64_t low, std::uint64_t high);

// The first prime p in [low, high] at which D, starting from `start` (≤ 0), goes above 0, or 0
// when it does not there.
std::uint64_t locateLead(const RaceWeights& weights, std::uint64_t low, std::uint64_t high,
                         std::int64_t start);

}  // namespace series::race

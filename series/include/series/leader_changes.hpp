// Every change of leader in a prime race mod q over [from, to]: the primes at which the side that
// was not ahead comes strictly ahead (a tie changes nothing), as OEIS A007350 lists them for
// 4k − 1 against 4k + 1 (3, 26861, 26879, …), and how much of the range each side led, counted
// over the integers and in logarithmic measure (∫ dx/x over the stretches where it led), the
// measure in which Rubinstein and Sarnak's densities of the race are stated.
#pragma once

#include <cstdint>
#include <functional>

#include "series/progress_observer.hpp"
#include "series/race_modulus.hpp"

namespace series {

// The side ahead: +1 the leading side (the first), −1 the trailing side, 0 neither.
using RaceLeader = int;

struct LeaderChanges {
  bool stopped = false;
  // D(from): primes of the leading side minus those of the trailing side up to from; the side
  // ahead there is the leader the walk starts with (none when they are level).
  std::int64_t differenceAtFrom = 0;
  // Over the integers n of [max(from, 2), to]: how many had each side ahead after n, and level.
  std::uint64_t leadingIntegers = 0, trailingIntegers = 0, levelIntegers = 0;
  // Over the real x of [max(from, 2), to]: ∫ dx/x where each side was ahead, and where level.
  long double leadingLog = 0, trailingLog = 0, levelLog = 0;
};

// Receives each change: the prime and the side now ahead.
using LeaderChangeSink = std::function<void(std::uint64_t prime, RaceLeader leader)>;
// Receives D(from) once it is known, before any change.
using RaceStartSink = std::function<void(std::int64_t differenceAtFrom)>;

// Walks [from, to] (to below 2^64); threads = 0 takes one per core. The sink hears the changes in
// ascending order as they are found; after a stop, the ones found before it. Sides that are no
// race (raceSidesProblem), or from > to, throw std::invalid_argument.
LeaderChanges leaderChanges(const RaceSides& sides, std::uint64_t from, std::uint64_t to,
                            const LeaderChangeSink& sink, unsigned threads = 0,
                            ProgressObserver* observer = nullptr,
                            const RaceStartSink& startSink = {});

}  // namespace series

// The difference D(x) of a race (the primes up to x of the leading side minus those of the
// trailing side), where a walk from x on starts: from the sublinear counts where the modulus is
// counted, else from a walk of [0, x] in parallel chunks. Also the share of a walk's progress that
// this start takes.
#pragma once

#include <cstdint>
#include <optional>

#include "series/progress_observer.hpp"
#include "series/race_modulus.hpp"

namespace series::race {

// D(x) for x below 2^64; empty when the observer asked to stop.
std::optional<std::int64_t> raceDifferenceAt(const RaceSides& sides, std::uint64_t x,
                                             unsigned threads, ProgressObserver* observer);

// The estimated share of a walk of [from, limit] that D(from) takes, for the progress.
double startPhaseShare(const RaceSides& sides, std::uint64_t from, std::uint64_t limit);

}  // namespace series::race

// The classes' prime counts π(x; q, a) at a list of x, the six mod 18 by default: the counts
// behind a race table or chart. Small x come from one walk over the primes, which serves every
// such point at once; each larger x from the engine's sublinear count, which gives all the
// classes in one pass.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "series/progress_observer.hpp"
#include "series/race_modulus.hpp"
#include "series/residue_class.hpp"
#include "series/whole_number.hpp"

namespace series {

// Receives the counts of xs[index], the points in ascending order, each once.
using RacePointSink = std::function<void(std::size_t index, const WideResidueCounts& counts)>;

// π(x; q, a) for the residues a coprime to q, in ascending order of a (residuesCoprimeTo).
using RaceCounts = std::vector<WideCount>;
using RaceModuloSink = std::function<void(std::size_t index, const RaceCounts& counts)>;

// The same for a modulus q the engine counts sublinearly (isCountedModulus, q ≥ 3); for another q
// std::invalid_argument.
bool raceCountsModulo(unsigned q, std::span<const WholeNumber> xs, const RaceModuloSink& sink,
                      unsigned threads = 0, ProgressObserver* observer = nullptr);

// π(x; 18, a) of the six classes for every x of xs (ascending, each from 0 to below kRaceLimit,
// series/race_bound.hpp), handed to the sink as each is done; threads = 0 takes one per core.
// False when the observer asked to stop (the points done so far have reached the sink). Throws
// std::invalid_argument when xs is not ascending or leaves that range.
bool raceCounts(std::span<const WholeNumber> xs, const RacePointSink& sink, unsigned threads = 0,
                ProgressObserver* observer = nullptr);

}  // namespace series

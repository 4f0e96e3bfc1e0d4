// Prime races mod q: the table of the classes' counts, the first lead and the changes of leader,
// each the engine's own with its answer copied into the library's types.
#include <stdexcept>

#include "control_observers.hpp"
#include "primecheck/primecheck.hpp"
#include "series/first_lead.hpp"
#include "series/leader_changes.hpp"
#include "series/race_counts.hpp"
#include "series/race_modulus.hpp"
#include "series/race_points.hpp"

namespace primecheck {

namespace {

// Filled by position, so the order modulus, leading, trailing has to stay: with the two vectors
// exchanged, leads and the signs of differences would be told for the other side.
series::RaceSides engineSides(const RaceSides& sides) {
  return series::RaceSides{sides.modulus, sides.leading, sides.trailing};
}

}  // namespace

// The order of the list matters to callers: the Python race_table pairs its i-th residue with the
// i-th count of a row.
std::vector<unsigned> raceResidues(unsigned q) {
  if (q == 0) throw std::invalid_argument("the modulus must be at least 1");
  return series::residuesCoprimeTo(q);
}

std::vector<uint128> racePoints(uint128 from, uint128 to, std::size_t points) {
  if (from < 1 || from > to) throw std::invalid_argument("the ends need 1 <= from <= to");
  if (to >= kCountLimit) throw std::invalid_argument("x must be below 10^22");
  // A single point is accepted for equal ends alone: 1 point for 100..100 passes, 1 point for
  // 10..100 throws.
  if (points == 0 || (points == 1 && from != to))
    throw std::invalid_argument("a table needs two points or more between two ends");
  // The casts stand after the checks, so both ends lie in 1 .. 10^22 - 1 when they are made.
  const auto engine = series::racePoints(static_cast<series::WholeNumber>(from),
                                         static_cast<series::WholeNumber>(to), points);
  return {engine.begin(), engine.end()};
}

void raceTable(uint128 from, uint128 to, std::size_t points, unsigned q,
               const std::function<void(const RaceRow&)>& row, const Control& control) {
  // 1 and 2 pass isCountedModulus, but each has a single class coprime to it and so nothing to
  // race; q < 3 shuts them out.
  if (q < 3 || !isCountedModulus(q))
    throw std::invalid_argument("the race's modulus " + std::to_string(q) +
                                " is not one of 3, 4, 6, 8, 9, 12, 18, 24");
  const auto xs = racePoints(from, to, points);
  // The same points in the same order, so the index that comes back with the counts also finds its
  // x in xs.
  const std::vector<series::WholeNumber> engineXs(xs.begin(), xs.end());
  detail::ControlObserver observer(control);
  const bool done = series::raceCountsModulo(
      q, engineXs,
      [&](std::size_t index, const series::RaceCounts& counts) {
        row(RaceRow{xs[index], {counts.begin(), counts.end()}});
      },
      control.threads, &observer);
  // Rows handed out before the stop stay delivered; the exception tells the caller that the table
  // is incomplete.
  if (!done) throw Stopped();
}

FirstLead firstLead(const RaceSides& sides, std::uint64_t from, std::uint64_t to,
                    const Control& control) {
  detail::ControlObserver observer(control);
  const auto search = series::firstLead(engineSides(sides), from, to, control.threads, &observer);
  // Thrown before the answer is built, so found == false cannot be mistaken for a search cut
  // short.
  if (search.outcome == series::LeadSearch::Outcome::Stopped) throw Stopped();
  return FirstLead{search.outcome == series::LeadSearch::Outcome::Found, search.x,
                   search.differenceAtFrom};
}

LeaderChanges leaderChanges(const RaceSides& sides, std::uint64_t from, std::uint64_t to,
                            const Control& control) {
  detail::ControlObserver observer(control);
  LeaderChanges answer;
  // answer.changes grows in the order in which the engine reports the changes. After a stop the
  // partial list is dropped with answer, since Stopped leaves the function.
  const auto walk = series::leaderChanges(
      engineSides(sides), from, to,
      [&](std::uint64_t prime, series::RaceLeader leader) {
        answer.changes.push_back(LeaderChange{prime, leader});
      },
      control.threads, &observer);
  if (walk.stopped) throw Stopped();
  answer.differenceAtFrom = walk.differenceAtFrom;
  answer.leadingIntegers = walk.leadingIntegers;
  answer.trailingIntegers = walk.trailingIntegers;
  answer.levelIntegers = walk.levelIntegers;
  answer.leadingLog = static_cast<double>(walk.leadingLog);
  answer.trailingLog = static_cast<double>(walk.trailingLog);
  answer.levelLog = static_cast<double>(walk.levelLog);
  return answer;
}

}  // namespace primecheck

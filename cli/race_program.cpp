// The race's three forms run on the calling thread, with the engine's workers under them; the
// observer tells the progress line and asks the stop signals.
#include "race_program.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "progress_line.hpp"
#include "series/first_lead.hpp"
#include "series/leader_changes.hpp"
#include "series/race_counts.hpp"
#include "series/race_points.hpp"
#include "series/race_table.hpp"
#include "stop_signals.hpp"
#include "terminal.hpp"
#include "write_all.hpp"

namespace cli {
namespace {

constexpr std::string_view kProgram = "primecheck-cli: ";

// The engine's view of the program: it reports progress here and asks whether to stop. The line is
// borrowed from runRace and must outlive the watch; null means that no progress is shown, while
// stop requests still work.
class RaceWatch : public series::ProgressObserver {
 public:
  explicit RaceWatch(ProgressLine* line) : line_(line) {}
  void progress(double doneFraction) override {
    if (line_) line_->update(doneFraction, ProgressLine::Clock::now());
  }
  bool stopRequested() override { return StopSignals::received() != 0; }

 private:
  ProgressLine* line_;
};

// As for a run: on a terminal, unless standard output goes into a pipe (its reader may draw on
// the same terminal); the table's rows on the same screen push the line aside, which it
// survives, since it is cleared before each row.
bool showsProgress(ProgressDisplay progress, const ProgramStreams& streams) {
  // A setting other than Automatic decides alone, whatever the streams are.
  if (progress != ProgressDisplay::Automatic) return progress == ProgressDisplay::On;
  return isTerminal(streams.err) && !isPipe(streams.out);
}

// "1", "1 or 5", "1, 7 or 13": the residues of a side in ascending order.
std::string residuesText(const std::vector<unsigned>& residues) {
  // Needs at least one residue, which readSide guarantees for a walk's sides; a table's request
  // leaves them empty, so it must not come here.
  std::string text = std::to_string(residues.front());
  // For 1, 7, 13 the step i = 1 adds ", 7" and the last, i = 2, adds " or 13"; with two residues
  // only " or " is used.
  for (std::size_t i = 1; i < residues.size(); ++i)
    text += (i + 1 == residues.size() ? " or " : ", ") + std::to_string(residues[i]);
  return text;
}

// "the primes up to x congruent to 1, 7 or 13 mod 18 outnumber those congruent to 5, 11 or 17"
std::string outnumberText(const series::RaceSides& sides) {
  return "the primes up to x congruent to " + residuesText(sides.leading) + " mod " +
         std::to_string(sides.modulus) + " outnumber those congruent to " +
         residuesText(sides.trailing);
}

// Which side was ahead at the walk's start, and by how many primes.
std::string startText(const RaceRequest& request, std::int64_t difference) {
  // The difference is the leading side's count minus the trailing side's, so its sign picks the
  // verb: 3 gives "lead ... by 3", -3 gives "trail ... by 3", and 0 has a sentence without a
  // number.
  const series::RaceSides& sides = request.sides;
  const std::string at = "At x = " + series::wholeNumberText(request.from) +
                         " the primes up to x congruent to " + residuesText(sides.leading) +
                         " mod " + std::to_string(sides.modulus);
  const std::string others = "those congruent to " + residuesText(sides.trailing);
  if (difference == 0) return at + " are level with " + others + "\n";
  // The negation is done on the unsigned value, where it is defined even for the smallest int64_t:
  // -3 becomes 2^64 - 3, and 0 minus that wraps round to 3.
  const std::uint64_t by = difference > 0 ? static_cast<std::uint64_t>(difference)
                                          : 0 - static_cast<std::uint64_t>(difference);
  return at + (difference > 0 ? " lead " : " trail ") + others + " by " + std::to_string(by) + "\n";
}

// A share in per cent with six significant digits, written the same in every locale.
std::string percentText(long double part, long double whole) {
  // A total of 0 gives 0 instead of a division by zero. One part in three gives "33.3333 %".
  const double percent = whole > 0 ? static_cast<double>(100 * part / whole) : 0.0;
  std::array<char, 32> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), percent,
                                 std::chars_format::general, 6)
                       .ptr;
  // to_chars writes no terminating zero, so the string is built from its end pointer.
  return std::string(digits.data(), end) + " %";
}

void writeTable(const RaceRequest& request, unsigned threads, const ProgramStreams& streams,
                std::optional<ProgressLine>& line, RaceWatch& watch, bool& stopped) {
  const unsigned q = request.sides.modulus;
  // Points that round to the same whole number come once, so there may be fewer rows than
  // request.points.
  const std::vector<series::WholeNumber> points =
      series::racePoints(request.from, request.to, request.points);
  // Written before the counting starts, so even a table stopped at once has its header.
  writeAll(streams.out, series::raceTableHeader(q) + "\n");
  // Each row is written from the callback as its counts arrive, with the progress line cleared
  // first so that the two do not mix on a shared screen. The index refers to points, which must
  // stay unchanged until the call returns; a false result means that the race was stopped.
  stopped = !series::raceCountsModulo(
      q, points,
      [&](std::size_t index, const series::RaceCounts& counts) {
        if (line) line->clear();
        writeAll(streams.out, series::raceTableRow(points[index], counts) + "\n");
      },
      threads, &watch);
}

void writeFirstLead(const RaceRequest& request, unsigned threads, const ProgramStreams& streams,
                    std::optional<ProgressLine>& line, RaceWatch& watch, bool& stopped) {
  // Both conversions keep the value, since readRaceOptions holds a walk's bounds below 2^64.
  const auto from = static_cast<std::uint64_t>(request.from);
  const series::LeadSearch found = series::firstLead(
      request.sides, from, static_cast<std::uint64_t>(request.to), threads, &watch);
  if (line) line->clear();
  // A stopped search has settled nothing, so not even the start's line is written.
  if (found.outcome == series::LeadSearch::Outcome::Stopped) {
    stopped = true;
    return;
  }
  if (request.fromGiven) writeAll(streams.out, startText(request, found.differenceAtFrom));
  const std::string sets = outnumberText(request.sides);
  // The start is named only if --from was typed: with --from 100 the sentence says "the first x
  // from 100 on at which", without it just "the first x at which".
  const std::string range = request.fromGiven ? " from " + std::to_string(from) + " on" : "";
  if (found.outcome == series::LeadSearch::Outcome::Found) {
    writeAll(streams.out,
             std::to_string(found.x) + " is the first x" + range + " at which " + sets + "\n");
  } else {
    const std::string span = request.fromGiven ? "from " + std::to_string(from) + " to " : "up to ";
    writeAll(streams.out,
             "No x " + span + series::wholeNumberText(request.to) + " at which " + sets + "\n");
  }
}

void writeLeaderChanges(const RaceRequest& request, unsigned threads, const ProgramStreams& streams,
                        std::optional<ProgressLine>& line, RaceWatch& watch, bool& stopped) {
  const series::RaceSides& sides = request.sides;
  const auto from = static_cast<std::uint64_t>(request.from);
  const auto to = static_cast<std::uint64_t>(request.to);
  // The changes are written as the walk finds them, after the start's line.
  const series::LeaderChanges changes = series::leaderChanges(
      sides, from, to,
      [&](std::uint64_t prime, series::RaceLeader) {
        if (line) line->clear();
        writeAll(streams.out, std::to_string(prime) + "\n");
      },
      threads, &watch,
      [&](std::int64_t difference) {
        // Without --from the walk begins at 0, and no line about the start is written.
        if (!request.fromGiven) return;
        if (line) line->clear();
        writeAll(streams.out, startText(request, difference));
      });
  if (line) line->clear();
  // The closing sentence is left out after a stop, as it speaks of the range up to the race's end.
  if (changes.stopped) {
    stopped = true;
    return;
  }
  // Each count is converted before the addition, so the sum cannot wrap round in an integer type.
  const long double integers = static_cast<long double>(changes.leadingIntegers) +
                               static_cast<long double>(changes.trailingIntegers) +
                               static_cast<long double>(changes.levelIntegers);
  // Each measure is divided by its own total, so its three shares make up 100 % apart from
  // rounding.
  const long double logs = changes.leadingLog + changes.trailingLog + changes.levelLog;
  const std::string q = std::to_string(sides.modulus);
  // The range is named from 2 at the earliest, since there is no prime below it: a walk from 0 to
  // 100 says "From 2 to 100".
  writeAll(streams.out,
           "From " + std::to_string(std::max<std::uint64_t>(from, 2)) + " to " +
               std::to_string(to) + " the primes congruent to " + residuesText(sides.leading) +
               " mod " + q + " led for " + percentText(changes.leadingIntegers, integers) +
               " of the integers and " + percentText(changes.leadingLog, logs) +
               " in logarithmic measure, those congruent to " + residuesText(sides.trailing) +
               " for " + percentText(changes.trailingIntegers, integers) + " and " +
               percentText(changes.trailingLog, logs) + ", neither for " +
               percentText(changes.levelIntegers, integers) + " and " +
               percentText(changes.levelLog, logs) + "\n");
}

}  // namespace

// The order of the locals matters. The signal handlers are installed before any work and restored
// last, after the progress line is gone, and the line is made before the watch, which points into
// it.
int runRace(const RaceRequest& request, ProgressDisplay progress, unsigned threads,
            const ProgramStreams& streams, const std::function<void(std::string_view)>& tell) {
  const StopSignals signals;
  std::optional<ProgressLine> line;
  if (showsProgress(progress, streams)) line.emplace(streams.err, ProgressLine::Clock::now());
  RaceWatch watch(line ? &*line : nullptr);
  bool stopped = false;
  try {
    switch (request.kind) {
      case RaceRequest::Kind::Table:
        writeTable(request, threads, streams, line, watch, stopped);
        break;
      case RaceRequest::Kind::FirstLead:
        writeFirstLead(request, threads, streams, line, watch, stopped);
        break;
      case RaceRequest::Kind::LeaderChanges:
        writeLeaderChanges(request, threads, streams, line, watch, stopped);
        break;
    }
  } catch (const std::exception& error) {  // a write error, or out of memory
    if (line) line->clear();
    tell(std::string(kProgram) + error.what());
    return 1;
  }
  if (line) line->clear();
  // A stop comes back as a flag, not an exception. The status is read while signals is still in
  // place: SIGINT, number 2, gives 130 and SIGTERM, number 15, gives 143.
  if (stopped) {
    tell(std::string(kProgram) + "stopped before the race's end");
    return 128 + StopSignals::received();
  }
  return 0;
}

}  // namespace cli

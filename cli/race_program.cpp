// The race's two forms run on the calling thread, with the engine's workers under them; the
// observer tells the progress line and asks the stop signals.
#include "race_program.hpp"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "progress_line.hpp"
#include "series/first_lead.hpp"
#include "series/race_counts.hpp"
#include "series/race_points.hpp"
#include "series/race_table.hpp"
#include "stop_signals.hpp"
#include "terminal.hpp"
#include "write_all.hpp"

namespace cli {
namespace {

constexpr std::string_view kProgram = "primecheck-cli: ";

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
  if (progress != ProgressDisplay::Automatic) return progress == ProgressDisplay::On;
  return isTerminal(streams.err) && !isPipe(streams.out);
}

// "1", "1 or 5", "1, 7 or 13": the residues of a set in ascending order.
std::string classesText(series::ClassSet set) {
  std::vector<std::string> residues;
  for (int i = 0; i < series::kResidueClassCount; ++i)
    if (set & series::classSetOf(series::ResidueClass::atIndex(i)))
      residues.push_back(std::to_string(series::kSeriesResidues[static_cast<std::size_t>(i)]));
  std::string text = residues.front();
  for (std::size_t i = 1; i < residues.size(); ++i)
    text += (i + 1 == residues.size() ? " or " : ", ") + residues[i];
  return text;
}

void writeTable(const RaceRequest& request, unsigned threads, const ProgramStreams& streams,
                std::optional<ProgressLine>& line, RaceWatch& watch, bool& stopped) {
  const std::vector<series::WholeNumber> points =
      series::racePoints(request.from, request.to, request.points);
  writeAll(streams.out, series::raceTableHeader() + "\n");
  stopped = !series::raceCounts(
      points,
      [&](std::size_t index, const series::WideResidueCounts& counts) {
        if (line) line->clear();
        writeAll(streams.out, series::raceTableRow(points[index], counts) + "\n");
      },
      threads, &watch);
}

void writeFirstLead(const RaceRequest& request, unsigned threads, const ProgramStreams& streams,
                    std::optional<ProgressLine>& line, RaceWatch& watch, bool& stopped) {
  const series::LeadSearch found = series::firstLead(
      request.leading, request.trailing, static_cast<std::uint64_t>(request.to), threads, &watch);
  if (line) line->clear();
  const std::string sets = "the primes up to x congruent to " + classesText(request.leading) +
                           " mod 18 outnumber those congruent to " + classesText(request.trailing);
  switch (found.outcome) {
    case series::LeadSearch::Outcome::Found:
      writeAll(streams.out, std::to_string(found.x) + " is the first x at which " + sets + "\n");
      break;
    case series::LeadSearch::Outcome::NotFound:
      writeAll(streams.out,
               "No x up to " + series::wholeNumberText(request.to) + " at which " + sets + "\n");
      break;
    case series::LeadSearch::Outcome::Stopped:
      stopped = true;
      break;
  }
}

}  // namespace

int runRace(const RaceRequest& request, ProgressDisplay progress, unsigned threads,
            const ProgramStreams& streams, const std::function<void(std::string_view)>& tell) {
  const StopSignals signals;
  std::optional<ProgressLine> line;
  if (showsProgress(progress, streams)) line.emplace(streams.err, ProgressLine::Clock::now());
  RaceWatch watch(line ? &*line : nullptr);
  bool stopped = false;
  try {
    if (request.kind == RaceRequest::Kind::Table) {
      writeTable(request, threads, streams, line, watch, stopped);
    } else {
      writeFirstLead(request, threads, streams, line, watch, stopped);
    }
  } catch (const std::exception& error) {  // a write error, or out of memory
    if (line) line->clear();
    tell(std::string(kProgram) + error.what());
    return 1;
  }
  if (line) line->clear();
  if (stopped) {
    tell(std::string(kProgram) + "stopped before the race's end");
    return 128 + StopSignals::received();
  }
  return 0;
}

}  // namespace cli

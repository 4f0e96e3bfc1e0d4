// The race's options: their texts checked one by one, every problem a usage error in plain
// words that names the option and the text as typed.
#include "race_options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <string_view>

#include "series/errors.hpp"
#include "series/race_bound.hpp"
#include "series/shown_text.hpp"

namespace cli {
namespace {

constexpr std::size_t kMostPoints = 1'000'000;
// The run's own options, which mean nothing to a race.
constexpr std::array<const char*, 7> kRunOptions = {
    "--start", "--end", "--residue", "--factors", "--detailed", "--series-only", "--checkpoint"};

std::string inQuotes(std::string_view text) { return "'" + series::shownText(text) + "'"; }

// A bound through the engine's reading; "" or the problem.
std::string readX(const char* option, const std::string& text, char decimalSeparator,
                  series::WholeNumber& x) {
  try {
    x = series::readRaceBound(text, decimalSeparator);
  } catch (const series::EConvertError& error) {
    return std::string(option) + ": " + error.what();
  }
  if (x < 1) return std::string(option) + ": " + inQuotes(text) + " is below 1";
  return "";
}

// One side of SET:SET: residues joined by commas, each exactly one of the six.
std::string readSet(const std::string& text, const char* side, series::ClassSet& set) {
  if (text.empty()) return std::string("--first-lead: the set ") + side + " ':' is empty";
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string residue = text.substr(start, comma - start);
    const auto found = std::find_if(series::kSeriesResidues.begin(), series::kSeriesResidues.end(),
                                    [&](unsigned a) { return std::to_string(a) == residue; });
    if (residue.empty()) return "--first-lead: " + inQuotes(text) + " has an empty residue";
    if (found == series::kSeriesResidues.end()) {
      return "--first-lead: " + inQuotes(residue) + " is not a residue coprime to 18; they are " +
             std::string(series::kSeriesResiduesText);
    }
    set |= series::classSetOf(*series::ResidueClass::ofResidue(*found));
    if (comma == std::string::npos) return "";
    start = comma + 1;
  }
}

std::string readSets(const std::string& text, RaceRequest& request) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
    return "--first-lead: " + inQuotes(text) +
           " is not two sets of residues joined by ':', such as 1,7,13:5,11,17";
  }
  if (std::string problem = readSet(text.substr(0, colon), "before", request.leading);
      !problem.empty())
    return problem;
  if (std::string problem = readSet(text.substr(colon + 1), "after", request.trailing);
      !problem.empty())
    return problem;
  if (const series::ClassSet both = request.leading & request.trailing; both != 0) {
    const int index = __builtin_ctz(both);
    return "--first-lead: " + std::to_string(series::kSeriesResidues[index]) +
           " is in both sets; they must not overlap";
  }
  return "";
}

}  // namespace

void addRaceOptions(CLI::App& app, RaceOptionTexts& texts) {
  const std::string group = "Race of the six classes (instead of a run)";
  CLI::Option* table =
      app.add_flag("--race-table", texts.table,
                   "Write pi(x; 18, a) of the six classes a at points spaced evenly in log x from "
                   "--from to --to, as CSV with the header x,1,5,7,11,13,17")
          ->group(group);
  app.add_option("--first-lead", texts.firstLead,
                 "Find the first x up to --to at which the primes of one set of classes "
                 "outnumber those of another: residues joined by commas, the sets by ':', "
                 "e.g. 1,7,13:5,11,17")
      ->type_name("SET:SET")
      ->group(group)
      ->excludes(table);
  app.add_option("--to", texts.to,
                 "The last x of a race (1e18 is 10^18), below 10^22; below 2^64 for --first-lead")
      ->type_name("X")
      ->group(group);
  app.add_option("--from", texts.from, "The table's first x")
      ->type_name("X0")
      ->group(group)
      ->capture_default_str();
  app.add_option("--points", texts.points,
                 "The table's number of points, both ends included; points that round to the "
                 "same whole number are written once")
      ->type_name("K")
      ->group(group)
      ->capture_default_str();
}

std::string readRaceOptions(const CLI::App& app, const RaceOptionTexts& texts,
                            char decimalSeparator, std::optional<RaceRequest>& request) {
  const bool table = texts.table;
  const bool lead = app.get_option("--first-lead")->count() > 0;
  const bool fromGiven = app.get_option("--from")->count() > 0;
  const bool pointsGiven = app.get_option("--points")->count() > 0;
  const bool toGiven = app.get_option("--to")->count() > 0;
  if (!table && !lead) {
    if (toGiven || fromGiven || pointsGiven)
      return "--to, --from and --points belong to --race-table or --first-lead";
    return "";
  }
  const char* race = table ? "--race-table" : "--first-lead";
  for (const char* option : kRunOptions) {
    if (app.get_option(option)->count() > 0)
      return std::string(race) + " is a race, not a run: " + option + " does not go with it";
  }
  if (!toGiven) return std::string(race) + " needs --to X, the last x of the race";
  if (lead && (fromGiven || pointsGiven))
    return "--from and --points belong to --race-table, not to --first-lead";

  RaceRequest made;
  made.kind = table ? RaceRequest::Kind::Table : RaceRequest::Kind::FirstLead;
  if (std::string problem = readX("--to", texts.to, decimalSeparator, made.to); !problem.empty())
    return problem;
  if (lead) {
    // The lead is found by walking the primes one by one, which ends below 2^64 (and in
    // practice far sooner); the table's counts reach further.
    if (made.to >= series::kTwoTo64)
      return "--to: " + inQuotes(texts.to) +
             " is out of range for --first-lead, which walks the "
             "primes below 2^64";
    if (std::string problem = readSets(texts.firstLead, made); !problem.empty()) return problem;
    request = made;
    return "";
  }
  if (std::string problem = readX("--from", texts.from, decimalSeparator, made.from);
      !problem.empty())
    return problem;
  if (made.from > made.to) {
    return "--from " + inQuotes(texts.from) + " is beyond --to " + inQuotes(texts.to);
  }
  // Digits only, like --residue: "1e2" or "+5" are refused.
  const bool digits = !texts.points.empty() && texts.points.size() <= 7 &&
                      std::all_of(texts.points.begin(), texts.points.end(),
                                  [](char c) { return c >= '0' && c <= '9'; });
  made.points = digits ? std::stoul(texts.points) : 0;
  if (made.points < 2 || made.points > kMostPoints) {
    return "--points: " + inQuotes(texts.points) + " is not a whole number from 2 to " +
           std::to_string(kMostPoints);
  }
  request = made;
  return "";
}

}  // namespace cli

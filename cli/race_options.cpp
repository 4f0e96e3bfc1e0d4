// The race's options: their texts checked one by one, every problem a usage error in plain
// words that names the option and the text as typed.
#include "race_options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "series/errors.hpp"
#include "series/race_bound.hpp"
#include "series/shown_text.hpp"

namespace cli {
namespace {

// Has seven digits, the same number readRaceOptions admits in --points before it converts the
// text; a larger limit needs that length check raised too.
constexpr std::size_t kMostPoints = 1'000'000;
// The run's own options, which mean nothing to a race.
constexpr std::array<const char*, 7> kRunOptions = {
    "--start", "--end", "--residue", "--factors", "--detailed", "--series-only", "--checkpoint"};

std::string inQuotes(std::string_view text) { return "'" + series::shownText(text) + "'"; }

// A bound through the engine's reading; "" or the problem.
std::string readX(const char* option, const std::string& text, char decimalSeparator,
                  series::WholeNumber& x) {
  // readRaceBound reports bad text by throwing; the exception ends here and becomes a message with
  // the option's name in front, so callers only test for an empty string.
  try {
    x = series::readRaceBound(text, decimalSeparator);
  } catch (const series::EConvertError& error) {
    return std::string(option) + ": " + error.what();
  }
  // Zero is refused here, so a bound for which 0 is allowed, such as a walk's --from, cannot be
  // read through this function.
  if (x < 1) return std::string(option) + ": " + inQuotes(text) + " is below 1";
  return "";
}

// The modulus: digits only, like --residue, from 3 to the most a race takes.
std::string readModulus(const std::string& text, unsigned& modulus) {
  // The empty test is needed because all_of holds for no characters and stoul would throw on them.
  // Four digits at most keep stoul far from overflow and still fit 1000; leading zeros pass within
  // that length, so "0018" is 18 but "00018" is refused.
  const bool digits =
      !text.empty() && text.size() <= 4 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Text that is not a number becomes 0, which the range test below refuses, so one message covers
  // both bad text and a number out of range.
  modulus = digits ? static_cast<unsigned>(std::stoul(text)) : 0;
  if (modulus < 3 || modulus > series::kMostRaceModulus)
    return "--modulus: " + inQuotes(text) + " is not a whole number from 3 to " +
           std::to_string(series::kMostRaceModulus);
  return "";
}

// One side of SET:SET: residues joined by commas, each a residue coprime to the modulus.
std::string readSide(const std::string& option, const std::string& text, const char* side,
                     unsigned modulus, std::vector<unsigned>& residues) {
  if (text.empty()) return option + ": the set " + side + " ':' is empty";
  const std::vector<unsigned> valid = series::residuesCoprimeTo(modulus);
  // Takes the text apart at its commas: "1,7,13" gives "1", "7" and "13". For the last piece comma
  // is npos, and the huge count npos - start is cut by substr at the text's end. A trailing comma,
  // as in "1,7,", leaves start at the text's length, where substr still gives an empty piece.
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string residue = text.substr(start, comma - start);
    // Compares texts rather than numbers, so only the plain decimal form matches: with modulus 18,
    // "7" is found, while "07", "+7" and " 7" are not, nor is 25, though it is congruent to 7.
    const auto found = std::find_if(valid.begin(), valid.end(),
                                    [&](unsigned a) { return std::to_string(a) == residue; });
    // Tested before the lookup's result, since an empty piece is never found either and would get
    // the less fitting message about coprime residues.
    if (residue.empty()) return option + ": " + inQuotes(text) + " has an empty residue";
    if (found == valid.end()) {
      return option + ": " + inQuotes(residue) + " is not a residue coprime to " +
             std::to_string(modulus) + "; they are " + series::residuesCoprimeText(modulus);
    }
    residues.push_back(*found);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Order and repeats as typed do not matter: "13,1,1" becomes 1, 13. readSides needs the sorted
  // order for its binary_search, and the race's sentences name the residues in this order.
  std::sort(residues.begin(), residues.end());
  residues.erase(std::unique(residues.begin(), residues.end()), residues.end());
  return "";
}

// Needs sides.modulus set already and both vectors empty, since readSide checks residues against
// the modulus and appends to what is there. After an error the sides may be half filled, so the
// caller must not use them.
std::string readSides(const std::string& option, const std::string& text,
                      series::RaceSides& sides) {
  // Exactly one colon is allowed; "1:5:7" is refused here rather than read as a side "5:7".
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
    return option + ": " + inQuotes(text) +
           " is not two sets of residues joined by ':', such as 1,7,13:5,11,17";
  }
  if (std::string problem =
          readSide(option, text.substr(0, colon), "before", sides.modulus, sides.leading);
      !problem.empty())
    return problem;
  if (std::string problem =
          readSide(option, text.substr(colon + 1), "after", sides.modulus, sides.trailing);
      !problem.empty())
    return problem;
  // Runs once both sides are read, and compares classes, not texts. "1,7:7,11" fails with 7 named.
  for (unsigned a : sides.leading) {
    if (std::binary_search(sides.trailing.begin(), sides.trailing.end(), a))
      return option + ": " + std::to_string(a) + " is in both sets; they must not overlap";
  }
  return "";
}

}  // namespace

// These names go into messages and must stay equal to the ones addRaceOptions registers.
const char* raceOptionName(RaceRequest::Kind kind) {
  switch (kind) {
    case RaceRequest::Kind::Table:
      return "--race-table";
    case RaceRequest::Kind::FirstLead:
      return "--first-lead";
    case RaceRequest::Kind::LeaderChanges:
      return "--leader-changes";
  }
  return "";
}

// The parser keeps references to the members of texts and fills them during parsing, so texts must
// outlive the parse. The excludes calls make the parser refuse two race forms at once, which lets
// readRaceOptions choose the kind without checking for a second one.
void addRaceOptions(CLI::App& app, RaceOptionTexts& texts) {
  const std::string group = "Prime races mod q (instead of a run)";
  CLI::Option* table =
      app.add_flag("--race-table", texts.table,
                   "Write pi(x; q, a) of the classes a coprime to q at points spaced evenly in log "
                   "x from --from to --to, as CSV with the header x,1,5,7,11,13,17 (for q = 18); "
                   "q dividing 18 or 24")
          ->group(group);
  CLI::Option* lead =
      app.add_option("--first-lead", texts.firstLead,
                     "Find the first x up to --to at which the primes of one set of classes "
                     "outnumber those of another: residues joined by commas, the sets by ':', "
                     "e.g. 1,7,13:5,11,17")
          ->type_name("SET:SET")
          ->group(group)
          ->excludes(table);
  app.add_option("--leader-changes", texts.leaderChanges,
                 "List every prime up to --to at which the set of classes ahead changes, then "
                 "the share of the range each set led (over the integers and in logarithmic "
                 "measure): e.g. 3:1 with --modulus 4")
      ->type_name("SET:SET")
      ->group(group)
      ->excludes(table)
      ->excludes(lead);
  // capture_default_str puts the text held at this moment into the help, so texts must still have
  // its defaults when the options are added.
  app.add_option("--modulus", texts.modulus,
                 "The race's modulus q, 3 to 1000: its classes are the residues coprime to q")
      ->type_name("Q")
      ->group(group)
      ->capture_default_str();
  // Each build says its own limit: without the numbers past 2^64 the race's x ends there too.
#if PRIMECHECK_BIG_NUMBERS
  const char* toHelp =
      "The last x of a race (1e18 is 10^18), below 10^22; below 2^64 for --first-lead and "
      "--leader-changes";
#else
  const char* toHelp = "The last x of a race (1e18 is 10^18), below 2^64";
#endif
  app.add_option("--to", texts.to, toHelp)->type_name("X")->group(group);
  app.add_option("--from", texts.from,
                 "The table's first x; the start of --first-lead and --leader-changes, from the "
                 "counts at X0 (default 0)")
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
  // Counts, not texts, tell whether an option was typed: --from, --points and --modulus have
  // default texts, so a typed "--modulus 18" looks the same as none.
  const bool lead = app.get_option("--first-lead")->count() > 0;
  const bool changes = app.get_option("--leader-changes")->count() > 0;
  const bool fromGiven = app.get_option("--from")->count() > 0;
  const bool pointsGiven = app.get_option("--points")->count() > 0;
  const bool toGiven = app.get_option("--to")->count() > 0;
  const bool modulusGiven = app.get_option("--modulus")->count() > 0;
  // Without a race form its companion options are an error, and otherwise request stays as it
  // came.
  if (!table && !lead && !changes) {
    if (toGiven || fromGiven || pointsGiven || modulusGiven)
      return "--to, --from, --points and --modulus belong to --race-table, --first-lead or "
             "--leader-changes";
    return "";
  }
  // Filled locally and copied to request only when every check has passed, so an error leaves
  // request untouched.
  RaceRequest made;
  made.kind = table  ? RaceRequest::Kind::Table
              : lead ? RaceRequest::Kind::FirstLead
                     : RaceRequest::Kind::LeaderChanges;
  const std::string race = raceOptionName(made.kind);
  // get_option throws for a name the parser does not know, so each entry of kRunOptions must be
  // registered in app before this is called.
  for (const char* option : kRunOptions) {
    if (app.get_option(option)->count() > 0)
      return race + " is a race, not a run: " + option + " does not go with it";
  }
  if (!toGiven) return race + " needs --to X, the last x of the race";
  if (!table && pointsGiven) return "--points belongs to --race-table, not to " + race;

  // The modulus comes first because the sides can be checked only against its residues.
  if (std::string problem = readModulus(texts.modulus, made.sides.modulus); !problem.empty())
    return problem;
  if (std::string problem = readX("--to", texts.to, decimalSeparator, made.to); !problem.empty())
    return problem;
  // Together with from not beyond to, the limit below 2^64 lets the walks convert both bounds to
  // std::uint64_t without loss.
  if (!table) {
    // The walk goes over the primes one by one, which ends below 2^64 (and in practice far
    // sooner); the table's counts reach further.
    if (made.to >= series::kTwoTo64)
      return "--to: " + inQuotes(texts.to) + " is out of range for " + race +
             ", which walks the primes below 2^64";
    if (std::string problem =
            readSides(race, lead ? texts.firstLead : texts.leaderChanges, made.sides);
        !problem.empty())
      return problem;
    // Replaces the request's own default of 10, which is meant for the table.
    made.from = 0;
    if (fromGiven) {
      // Read without readX because a walk may start at 0, which readX would refuse.
      try {
        made.from = series::readRaceBound(texts.from, decimalSeparator);
      } catch (const series::EConvertError& error) {
        return std::string("--from: ") + error.what();
      }
      if (made.from > made.to)
        return "--from " + inQuotes(texts.from) + " is beyond --to " + inQuotes(texts.to);
      // Lets the output mention the start only when it was typed.
      made.fromGiven = true;
    }
    request = made;
    return "";
  }
  // Reached by the table alone, since the walks have returned above: modulus 5 is fine for
  // --first-lead but is refused here.
  if (!series::isCountedModulus(made.sides.modulus)) {
    return "--race-table: the counts mod " + std::to_string(made.sides.modulus) +
           " are not counted sublinearly; the table takes a modulus that divides 18 or 24 "
           "(3, 4, 6, 8, 9, 12, 18, 24); --first-lead and --leader-changes walk any modulus";
  }
  // The default text "10" is read like a typed one, so a table with --to 5 also needs a --from of
  // 5 or less.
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
  // As with the modulus, bad text becomes 0 and falls below the range; "1000001" has few enough
  // digits but is stopped by kMostPoints. The lower limit is 2 because both ends are points.
  made.points = digits ? std::stoul(texts.points) : 0;
  if (made.points < 2 || made.points > kMostPoints) {
    return "--points: " + inQuotes(texts.points) + " is not a whole number from 2 to " +
           std::to_string(kMostPoints);
  }
  request = made;
  return "";
}

}  // namespace cli

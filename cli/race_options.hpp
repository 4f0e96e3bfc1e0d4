// The race's options beside the run's: --race-table (the classes' counts at points even in log x,
// as CSV), --first-lead SET:SET (the first x at which one side of classes holds more primes than
// the other) and --leader-changes SET:SET (every prime at which the side ahead changes, and the
// share each side led), each up to --to X, mod --modulus q (18 by default). Added to the command
// line's parser, read after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "series/race_modulus.hpp"
#include "series/whole_number.hpp"

namespace CLI {
class App;
}

namespace cli {

struct RaceRequest {
  enum class Kind { Table, FirstLead, LeaderChanges };
  Kind kind = Kind::Table;
  series::WholeNumber from = 10;  // the table's first x; a walk's start (0 unless given)
  bool fromGiven = false;
  series::WholeNumber to = 0;
  std::size_t points = 100;  // the table's
  series::RaceSides sides;   // the modulus, and for a walk its two sides
};

// The texts the parser fills.
struct RaceOptionTexts {
  bool table = false;
  std::string firstLead;
  std::string leaderChanges;
  std::string to;
  std::string from = "10";
  std::string points = "100";
  std::string modulus = "18";
};

void addRaceOptions(CLI::App& app, RaceOptionTexts& texts);

// After parsing: "" with request set when a race was asked for (left empty when not), or the
// usage error. X and X0 read like the run's bounds, with its decimal separator.
std::string readRaceOptions(const CLI::App& app, const RaceOptionTexts& texts,
                            char decimalSeparator, std::optional<RaceRequest>& request);

// The option that asked for the race: "--race-table", "--first-lead" or "--leader-changes".
const char* raceOptionName(RaceRequest::Kind kind);

}  // namespace cli

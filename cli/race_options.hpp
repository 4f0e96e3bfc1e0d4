// The race's options beside the run's: --race-table (the six classes' counts at points even in
// log x, as CSV) and --first-lead SET:SET (the first x at which one set of classes holds more
// primes than the other), each up to --to X. Added to the command line's parser, read after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "series/residue_class.hpp"
#include "series/whole_number.hpp"

namespace CLI {
class App;
}

namespace cli {

struct RaceRequest {
  enum class Kind { Table, FirstLead };
  Kind kind = Kind::Table;
  series::WholeNumber from = 10;  // the table's first x
  series::WholeNumber to = 0;
  std::size_t points = 100;  // the table's
  series::ClassSet leading = 0, trailing = 0;
};

// The texts the parser fills.
struct RaceOptionTexts {
  bool table = false;
  std::string firstLead;
  std::string to;
  std::string from = "10";
  std::string points = "100";
};

void addRaceOptions(CLI::App& app, RaceOptionTexts& texts);

// After parsing: "" with request set when a race was asked for (left empty when not), or the
// usage error. X and X0 read like the run's bounds, with its decimal separator.
std::string readRaceOptions(const CLI::App& app, const RaceOptionTexts& texts,
                            char decimalSeparator, std::optional<RaceRequest>& request);

}  // namespace cli

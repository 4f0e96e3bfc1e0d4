// The command line's options: argv to a plain struct. Nothing is printed here: help, version and
// usage errors come back as text, with the exit status to end with.
#pragma once

#include <optional>
#include <string>

#include "output_encoding.hpp"
#include "race_options.hpp"
#include "record_output.hpp"
#include "series/calculation_run.hpp"

namespace cli {

// The progress line on standard error: by default only where it cannot mix with the protocol.
enum class ProgressDisplay { Automatic, On, Off };

struct CliOptions {
  series::RunInputs inputs;
  OutputEncoding encoding = OutputEncoding::Utf8;
  OutputFormat format = OutputFormat::Protocol;
  ProgressDisplay progress = ProgressDisplay::Automatic;
  unsigned threads = 0;             // the engine's worker threads; 0: one per core
  std::optional<RaceRequest> race;  // a race in place of the run (race_options.hpp)
  std::string checkpoint;           // --checkpoint FILE of a count-only run; empty: none
};

// The options of argv (UTF-8), or what to print before ending at once: output for standard
// output (--help, --version; status 0) or a usage error for standard error (status 2). The
// user's texts in a message appear as series::shownText shows them.
struct ParseResult {
  std::optional<CliOptions> options;
  int exitStatus = 0;
  std::string output;
  std::string message;  // without a final line end
};

ParseResult parseCommandLine(int argc, char** argv);

// LC_NUMERIC's decimal point where series::decimalSeparatorFromLocale allows it, otherwise a
// full stop. LC_NUMERIC is left at "C".
char localeDecimalSeparator();

}  // namespace cli

// The command line's options: argv to a plain struct, usage errors reported with status 2.
#pragma once

#include <optional>

#include "output_encoding.hpp"
#include "series/calculation_run.hpp"

namespace cli {

struct CliOptions {
  series::RunInputs inputs;
  OutputEncoding encoding = OutputEncoding::Utf8;
};

// The options of argv, or the exit status to end with at once (0 after --help or --version,
// 2 after a usage error; the message has been printed).
struct ParseResult {
  std::optional<CliOptions> options;
  int exitStatus = 0;
};

ParseResult parseCommandLine(int argc, char** argv);

// The first character of LC_NUMERIC's decimal point, or a full stop where it is not one byte.
char localeDecimalSeparator();

}  // namespace cli

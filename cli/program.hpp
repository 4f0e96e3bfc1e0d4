// The command line's whole work, from argv to the exit status: one calculation run, its protocol
// to standard output, messages to standard error.
//
// Exit status: 0 after a complete run, --help or --version; 1 when an error ends the run (the
// lines made before it are written, then the error's message) or when a write fails
// ("primecheck-cli: write error: …", at once); 2 for bad usage; 128 + the signal's number after
// SIGINT or SIGTERM stopped the run (every line made is written, then the stop line).
#pragma once

#include <functional>
#include <memory>

#include "output_encoding.hpp"

namespace series {
class CountTeam;
}

namespace cli {

struct ProgramStreams {
  int out = 1;
  int err = 2;
};

using EncoderMaker = std::function<std::unique_ptr<OutputEncoder>(OutputEncoding)>;

std::unique_ptr<OutputEncoder> makeOutputEncoder(OutputEncoding encoding);

// argv in the locale's character set (LC_CTYPE as set by the caller). A count-only run shares
// its prime counts with the team's other processes, if one is given.
int runProgram(int argc, char** argv, const ProgramStreams& streams = {},
               const EncoderMaker& makeEncoder = makeOutputEncoder,
               series::CountTeam* team = nullptr);

}  // namespace cli

// A race from the command line: the table's rows to standard output as each point's counts are
// done, or the first lead's one line; the progress on standard error and a stop by SIGINT or
// SIGTERM as in a run.
//
// Exit status: 0 when done (a lead not found up to X included), 1 when a write fails or the
// engine fails, 128 + the signal's number after a stop (the rows done stay written).
#pragma once

#include <functional>
#include <string_view>

#include "cli_options.hpp"
#include "program.hpp"
#include "race_options.hpp"

namespace cli {

// threads: the engine's worker threads, 0 for one per core.
int runRace(const RaceRequest& request, ProgressDisplay progress, unsigned threads,
            const ProgramStreams& streams, const std::function<void(std::string_view)>& tell);

}  // namespace cli

// A whole calculation run in one call: the lines it reported, how it ended, and the message of
// the error that ended it, if one did.
#pragma once

#include <string>
#include <vector>

#include "series/calculation_run.hpp"

namespace series {

struct RecordedRun {
  std::vector<std::string> lines;
  std::string error;
  RunOutcome outcome = RunOutcome::Completed;
};

RecordedRun record(const RunInputs& inputs, RunObserver* observer = nullptr,
                   const RunOptions& options = {});

}  // namespace series

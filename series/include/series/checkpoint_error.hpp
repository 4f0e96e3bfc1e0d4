// The errors of a run's checkpoint file (RunOptions::checkpointPath). Each message names the
// file and the reason.
#pragma once

#include <stdexcept>

namespace series {

class CheckpointError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file is not one this run can go on from: of another run (bounds, residue, program
// version) or damaged. The run ends before it counts anything, and the file stays as it is.
class CheckpointRefused : public CheckpointError {
 public:
  using CheckpointError::CheckpointError;
};

// The file could not be written. The run ends; the file written before, if any, stays whole.
class CheckpointNotSaved : public CheckpointError {
 public:
  using CheckpointError::CheckpointError;
};

}  // namespace series

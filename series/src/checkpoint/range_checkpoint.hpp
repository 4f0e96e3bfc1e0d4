// The checkpoint file of one count-only run through prime counts (run/prime_count_path.hpp):
// read at the start when there is one, else written at once (so that a path that cannot be
// written is told before hours of counting); then saved from the thread that hears the count's
// progress at most every intervalSeconds, when an end is counted and when the run is stopped;
// removed when the run completes.
#pragma once

#include <chrono>
#include <string>

#include "checkpoint/checkpoint_text.hpp"

namespace series::checkpoint {

class RangeCheckpoint {
 public:
  // Throws CheckpointRefused for a file of another run or a damaged one (left as it is), and
  // CheckpointNotSaved when no file could be written.
  RangeCheckpoint(std::string path, const RangeIdentity& range, double intervalSeconds);

  // As read, or as saved last.
  const RangeProgress& progress() const { return progress_; }

  // Saves the running count's state if intervalSeconds have passed since the last save.
  void saveIfDue(const count::SharedCountState& running);
  void save(const count::SharedCountState& running);
  // The running end is counted: saved at once, with no count under way.
  void endCounted(WholeNumber count);
  // The run has completed.
  void remove();
  // Throws CheckpointRefused for this reason (a phrase: "of a count planned otherwise").
  [[noreturn]] void refuse(const std::string& reason) const;

 private:
  void write();

  std::string path_;
  RangeIdentity range_;
  std::chrono::steady_clock::duration interval_;
  std::chrono::steady_clock::time_point lastSave_;
  RangeProgress progress_;
};

}  // namespace series::checkpoint

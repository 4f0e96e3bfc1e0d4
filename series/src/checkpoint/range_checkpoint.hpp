// The checkpoint file of one count-only run through prime counts (run/prime_count_path.hpp),
// held by this run alone from start to end (file_access.hpp): read at the start when there is
// one, else written at once (so that a path that cannot be written is told before hours of
// counting); then saved from the thread that hears the count's progress at most every
// intervalSeconds, when an end is counted and when the run is stopped. Once both ends are
// counted the file holds the result; it is removed only after the run's report is out.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "checkpoint/checkpoint_text.hpp"
#include "checkpoint/file_access.hpp"

namespace series::checkpoint {

// More than any count's state takes (its longest part, a line per sieving prime of the sieved
// leaves, stays far below this at 10^22): a larger file is not read.
inline constexpr std::size_t kLargestCheckpoint = std::size_t{1} << 30;

class RangeCheckpoint {
 public:
  // Throws CheckpointRefused for a file of another run, a damaged one, one another run holds or
  // anything but a regular file (each left as it is), and CheckpointNotSaved when no file could
  // be written.
  RangeCheckpoint(const std::string& path, const RangeIdentity& range, double intervalSeconds);

  // As read, or as saved last.
  const RangeProgress& progress() const { return progress_; }

  // Saves the running count's state if intervalSeconds have passed since the last save.
  void saveIfDue(const count::SharedCountState& running);
  void save(const count::SharedCountState& running);
  // The running end is counted: saved at once, with no count under way.
  void endCounted(WholeNumber count);
  // Both ends are counted: the file holds the run's result.
  bool complete() const { return progress_.upper && progress_.lower; }
  // The run's result is reported: the file goes.
  void remove();
  // Throws CheckpointRefused for this reason (a phrase: "of a count planned otherwise").
  [[noreturn]] void refuse(const std::string& reason) const;

 private:
  [[noreturn]] static void refuse(const std::string& path, const std::string& reason);
  void write();

  std::optional<HeldFile> file_;
  RangeIdentity range_;
  std::chrono::steady_clock::duration interval_;
  std::chrono::steady_clock::time_point lastSave_;
  RangeProgress progress_;
};

}  // namespace series::checkpoint

// File errors become the public CheckpointRefused and CheckpointNotSaved, with the file's name.
#include "checkpoint/range_checkpoint.hpp"

#include "checkpoint/file_access.hpp"
#include "series/checkpoint_error.hpp"
#include "series/shown_text.hpp"

namespace series::checkpoint {
namespace {

// The checkpoint keeps the plan of the version that wrote it only (tasks, tuning).
constexpr std::string_view kProgramVersion = PRIMECHECK_VERSION;

std::string quoted(const std::string& path) { return "'" + shownText(path) + "'"; }

}  // namespace

RangeCheckpoint::RangeCheckpoint(const std::string& path, const RangeIdentity& range,
                                 double intervalSeconds)
    : range_(range),
      interval_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(intervalSeconds))) {
  try {
    // The handlers below depend on their order: FileInUse, FileUnfit and FileNotMade all derive
    // from FileError, so a FileError handler placed first would take them too and lose the
    // distinction.
    file_.emplace(path, kLargestCheckpoint);
  } catch (const FileInUse& reason) {
    // The overload that takes the path is needed here, since file_ is still empty when its
    // construction throws and the other overload reads file_->path().
    refuse(path, reason.what());
  } catch (const FileUnfit& reason) {
    refuse(path, reason.what());
  } catch (const FileNotMade& error) {
    throw CheckpointNotSaved("cannot save the checkpoint: " + std::string(error.what()));
  } catch (const FileError& error) {
    throw CheckpointRefused("cannot read the checkpoint: " + std::string(error.what()));
  }
  const std::optional<std::string>& text = file_->content();
  if (!text) {
    // A missing file and an empty one both arrive here; write() also sets lastSave_.
    write();
    return;
  }
  try {
    progress_ = readCheckpointText(*text, range_, kProgramVersion);
  } catch (const UnusableCheckpoint& reason) {
    refuse(reason.what());
  }
  // Reading counts as a save, so the first periodic one is due a full interval from now.
  lastSave_ = std::chrono::steady_clock::now();
}

void RangeCheckpoint::saveIfDue(const count::SharedCountState& running) {
  // An interval of zero saves on every call.
  if (std::chrono::steady_clock::now() - lastSave_ >= interval_) save(running);
}

void RangeCheckpoint::save(const count::SharedCountState& running) {
  // Only the running part is replaced; an end already counted stays in what is written.
  progress_.running = running.snapshot();
  write();
}

// Call it once for each end, upper first: the first call finds upper unset and fills it, the
// second fills lower, and a further call would overwrite lower.
void RangeCheckpoint::endCounted(WholeNumber count) {
  (progress_.upper ? progress_.lower : progress_.upper) = count;
  progress_.running = {};
  write();
}

void RangeCheckpoint::remove() {
  try {
    file_->remove();
  } catch (const FileError& error) {
    throw CheckpointNotSaved("cannot remove the checkpoint of the completed run: " +
                             std::string(error.what()));
  }
}

void RangeCheckpoint::refuse(const std::string& reason) const { refuse(file_->path(), reason); }

void RangeCheckpoint::refuse(const std::string& path, const std::string& reason) {
  throw CheckpointRefused("checkpoint " + quoted(path) + " is " + reason + "; it is left as it is");
}

void RangeCheckpoint::write() {
  try {
    file_->replace(checkpointText(range_, progress_, kProgramVersion));
  } catch (const FileError& error) {
    throw CheckpointNotSaved("cannot save the checkpoint: " + std::string(error.what()));
  }
  // Reached only when the replacement succeeded, so after a failed save the next saveIfDue() finds
  // the save still due.
  lastSave_ = std::chrono::steady_clock::now();
}

}  // namespace series::checkpoint

#include "desktop/run_worker.hpp"

#include <algorithm>
#include <utility>

#include "desktop/utf16.hpp"

namespace desktop {
namespace {

// Thrown from the sink when the report area would pass its capacity; the run catches no
// exception, so this ends it after the lines already written.
struct ReportAreaFull {};

}  // namespace

RunWorker::RunWorker(series::RunInputs inputs, std::uint64_t lineCapacity, std::u16string lineEnd,
                     std::size_t maxWaitingLines)
    : inputs_(std::move(inputs)),
      lineCapacity_(lineCapacity),
      lineEnd_(std::move(lineEnd)),
      maxWaitingLines_(std::clamp<std::size_t>(maxWaitingLines, 1, kMaxWaitingLines)) {
  frame_.start([this] { run(); });
}

RunWorker::~RunWorker() {
  // The frame then waits for the thread.
  requestStop();
}

void RunWorker::requestStop() {
  {
    // Under the lock: a run waiting for room sees the request before it waits again.
    std::lock_guard lock(mutex_);
    frame_.requestStop();
  }
  roomForLines_.notify_all();
}

std::optional<RunWorker::Chunk> RunWorker::takeChunk() {
  std::optional<Chunk> chunk;
  {
    std::lock_guard lock(mutex_);
    if (chunks_.empty()) return chunk;
    chunk = std::move(chunks_.front());
    chunks_.pop_front();
    waitingLines_ -= chunk->lineCount;
  }
  roomForLines_.notify_one();
  return chunk;
}

void RunWorker::setMaxWaitingLines(std::size_t lines) {
  {
    std::lock_guard lock(mutex_);
    maxWaitingLines_ = std::clamp<std::size_t>(lines, 1, kMaxWaitingLines);
  }
  roomForLines_.notify_one();
}

bool RunWorker::heldBack() {
  std::lock_guard lock(mutex_);
  return heldBack_;
}

bool RunWorker::drained() {
  // Returned first: every line is queued by then.
  if (!frame_.returned()) return false;
  std::lock_guard lock(mutex_);
  return chunks_.empty();
}

RunWorker::Ending RunWorker::ending() {
  if (frame_.failure()) return Ending::Failed;
  std::lock_guard lock(mutex_);
  return ending_;
}

std::string RunWorker::errorMessage() { return frame_.failure().value_or(std::string()); }

void RunWorker::run() {
  // The engine's errors end the run through the frame, which keeps their message.
  Ending ending = Ending::Completed;
  try {
    const series::RunOutcome outcome = series::calculationRun(
        inputs_, [this](std::string_view line) { addLine(line); }, this);
    if (outcome == series::RunOutcome::Stopped) ending = Ending::Stopped;
  } catch (const ReportAreaFull&) {
    ending = Ending::AreaFull;
  }
  std::lock_guard lock(mutex_);
  ending_ = ending;
}

void RunWorker::addLine(std::string_view line) {
  if (linesWritten_ == lineCapacity_) throw ReportAreaFull{};
  ++linesWritten_;
  // Decoded here, off the window's thread.
  decoded_.clear();
  appendUtf16FromUtf8(line, decoded_);

  std::unique_lock lock(mutex_);
  const auto room = [this] { return waitingLines_ < maxWaitingLines_ || stopRequested(); };
  if (!room()) {
    heldBack_ = true;
    roomForLines_.wait(lock, room);
    heldBack_ = false;
  }
  if (chunks_.empty() || chunks_.back().lineCount >= kChunkLines) {
    chunks_.emplace_back();
  } else {
    chunks_.back().text += lineEnd_;
  }
  chunks_.back().text += decoded_;
  ++chunks_.back().lineCount;
  ++waitingLines_;
}

RunWorker::SlowNumber RunWorker::slowNumber() {
  std::lock_guard lock(mutex_);
  return slowNumber_;
}

void RunWorker::slowNumber(std::string_view q, double seconds) {
  std::lock_guard lock(mutex_);
  slowNumber_ = SlowNumber{std::string(q), seconds};
}

void RunWorker::progress(series::WholeNumber handled, series::WholeNumber total) {
  const int permille = total > 0 ? static_cast<int>(handled * 1000 / total) : 1000;
  progressPermille_.store(permille, std::memory_order_relaxed);
  const double fraction =
      total > 0 ? static_cast<double>(handled) / static_cast<double>(total) : 1.0;
  frame_.setDoneFraction(fraction);
}

}  // namespace desktop

// RunWorker: one calculation run on a thread of its own, so that the window keeps answering.
// The run's report lines are decoded to UTF-16 and gathered into chunks of many lines on the
// run's thread; the window takes them on its own thread at its own pace. When too many lines
// wait, the run is held back, so memory stays bounded however fast the run writes, and the window
// may lower that bound to what its area shows in a short time. Progress and the stop request pass
// through atomics.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/worker_thread.hpp"
#include "series/calculation_run.hpp"

namespace desktop {

class RunWorker : private series::RunObserver {
 public:
  enum class Ending {
    Completed,  // the run wrote its last line
    Stopped,    // stopped on request: the stop line, no summary
    Failed,     // ended by an error, see errorMessage()
    AreaFull,   // its next line would have passed the line capacity
  };

  static constexpr std::size_t kChunkLines = 4096;
  // Lines waiting for the window before the run must wait: a few ticks' worth of appending.
  static constexpr std::size_t kMaxWaitingLines = 16 * kChunkLines;

  struct Chunk {
    std::u16string text;  // lines joined by the line end, no final line end
    std::size_t lineCount = 0;
  };

  // Starts the run at once. At most lineCapacity lines are written; the line after them ends
  // the run as AreaFull. Lines are joined by lineEnd ("\n", or "\r\n" for a Win32 edit control).
  // maxWaitingLines: as setMaxWaitingLines, from the run's first line.
  RunWorker(series::RunInputs inputs, std::uint64_t lineCapacity, std::u16string lineEnd = u"\n",
            std::size_t maxWaitingLines = kMaxWaitingLines);
  // Asks the run to stop and waits for its thread (a stop takes effect between two numbers).
  ~RunWorker() override;
  RunWorker(const RunWorker&) = delete;
  RunWorker& operator=(const RunWorker&) = delete;

  void requestStop();
  // True when the run has returned within the timeout; its last lines may still wait.
  bool waitUntilReturned(std::chrono::milliseconds timeout) {
    return frame_.waitUntilReturned(timeout);
  }

  // The oldest lines not yet taken, in order.
  std::optional<Chunk> takeChunk();
  // The most lines that may wait to be taken before the run waits for room, at most
  // kMaxWaitingLines (the default) and at least 1.
  void setMaxWaitingLines(std::size_t lines);
  // True while the run waits for room: as many lines wait as it may make ahead.
  bool heldBack();
  // The run has returned and every line has been taken.
  bool drained();
  // Numbers handled so far, in thousandths of the run.
  int progressPermille() const { return progressPermille_.load(std::memory_order_relaxed); }
  // The same share from 0 to 1, unrounded: the time left is extrapolated from it.
  double doneFraction() const { return frame_.doneFraction(); }
  // The number the run has been on for long (past 2^64), with the seconds so far; q (UTF-8)
  // empty when none.
  struct SlowNumber {
    std::string q;
    double seconds = 0;
  };
  SlowNumber slowNumber();

  // Valid once the run has returned.
  Ending ending();
  std::string errorMessage();  // UTF-8, the error's message as the engine gives it

 private:
  void run();  // on the frame's thread
  void addLine(std::string_view line);
  void progress(series::WholeNumber handled, series::WholeNumber total) override;
  bool stopRequested() override { return frame_.stopRequested(); }
  void slowNumber(std::string_view q, double seconds) override;

  const series::RunInputs inputs_;
  const std::uint64_t lineCapacity_;
  const std::u16string lineEnd_;
  std::uint64_t linesWritten_ = 0;  // the run's thread only
  std::u16string decoded_;          // the run's thread only: the line being added

  std::mutex mutex_;
  std::condition_variable roomForLines_;
  std::deque<Chunk> chunks_;  // the last one is still being filled until it is taken
  std::size_t waitingLines_ = 0;
  std::size_t maxWaitingLines_;
  bool heldBack_ = false;
  Ending ending_ = Ending::Completed;  // Stopped or AreaFull, set before the run returns
  SlowNumber slowNumber_;

  std::atomic<int> progressPermille_{0};
  WorkerThread frame_;  // last: its thread ends before the members above go
};

}  // namespace desktop

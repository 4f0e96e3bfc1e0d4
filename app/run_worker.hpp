// RunWorker: one calculation run on a thread of its own, so that the window keeps answering.
// The run's report lines are gathered into chunks of many lines, which the window takes on its
// own thread at its own pace; when too many lines wait, the run is held back, so memory stays
// bounded however fast the run writes. Progress and the stop request pass through atomics.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "series/calculation_run.hpp"

namespace app {

class RunWorker : private series::RunObserver {
 public:
  enum class Ending {
    Completed,  // the run wrote its last line
    Stopped,    // stopped on request: the stop line, no summary
    Failed,     // ended by an error, see errorMessage()
    AreaFull,   // its next line would have passed the line capacity
  };

  struct Chunk {
    QString text;  // lines joined by '\n', no final line end
    qsizetype lineCount = 0;
  };

  // Starts the run at once. At most lineCapacity lines are written; the line after them ends
  // the run as AreaFull.
  RunWorker(series::RunInputs inputs, std::uint64_t lineCapacity);
  // Asks the run to stop and waits for its thread (a stop takes effect between two numbers).
  ~RunWorker() override;
  RunWorker(const RunWorker&) = delete;
  RunWorker& operator=(const RunWorker&) = delete;

  void requestStop();
  // True when the run has returned within the timeout; its last lines may still wait.
  bool waitUntilReturned(std::chrono::milliseconds timeout);

  // The oldest lines not yet taken, in order.
  std::optional<Chunk> takeChunk();
  // The run has returned and every line has been taken.
  bool drained();
  // Numbers handled so far, in thousandths of the run.
  int progressPermille() const { return progressPermille_.load(std::memory_order_relaxed); }
  // The same share from 0 to 1, unrounded: the time left is extrapolated from it.
  double doneFraction() const { return doneFraction_.load(std::memory_order_relaxed); }
  // The number the run has been on for long, with the seconds so far; q empty when none.
  struct SlowNumber {
    QString q;
    double seconds = 0;
  };
  SlowNumber slowNumber();

  // Valid once the run has returned.
  Ending ending();
  std::string errorMessage();  // UTF-8, the error's message as the engine gives it

 private:
  static constexpr qsizetype kChunkLines = 4096;
  // Lines waiting for the window before the run must wait: a few ticks' worth of appending.
  static constexpr qsizetype kMaxWaitingLines = 16 * kChunkLines;

  void run();
  void addLine(std::string_view line);
  void progress(series::WholeNumber handled, series::WholeNumber total) override;
  bool stopRequested() override { return stop_.load(std::memory_order_relaxed); }
  void slowNumber(std::string_view q, double seconds) override;

  const series::RunInputs inputs_;
  const std::uint64_t lineCapacity_;
  std::uint64_t linesWritten_ = 0;  // the run's thread only

  std::mutex mutex_;
  std::condition_variable roomForLines_;
  std::condition_variable returned_;
  std::deque<Chunk> chunks_;  // the last one is still being filled until it is taken
  qsizetype waitingLines_ = 0;
  bool hasReturned_ = false;
  Ending ending_ = Ending::Completed;
  std::string errorMessage_;
  SlowNumber slowNumber_;

  std::atomic<bool> stop_{false};
  std::atomic<int> progressPermille_{0};
  std::atomic<double> doneFraction_{0};
  std::thread thread_;  // last: starts when everything above exists
};

}  // namespace app

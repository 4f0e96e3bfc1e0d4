/*
 * Drives one run at a time from the window's side. start creates the worker, locks the form and
 * starts the ticks; each tick moves queued lines to the view, refreshes the progress and calls
 * finish once the worker is drained. The pace at which the view takes lines is measured and fed
 * back as the worker's limit on waiting lines. stop only sends a request: the form is unlocked by
 * the tick that finds the worker drained.
 */
#include "desktop/run_session.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "desktop/report_lines.hpp"
#include "desktop/run_progress_text.hpp"
#include "desktop/utf16.hpp"
#include "desktop/window_texts.hpp"

namespace desktop {
namespace {

// One append of at most about this many UTF-16 units: a long tick's lines reach the area in
// a few large pieces rather than one that doubles the memory they take.
constexpr std::size_t kMaxAppendUnits = std::size_t{1} << 20;

// The lines an area that shows linesPerSecond may have waiting (0: not measured yet).
std::size_t linesAhead(double linesPerSecond) {
  if (linesPerSecond == 0) return RunWorker::kChunkLines;
  const double lines =
      linesPerSecond * std::chrono::duration<double>(RunSession::kAheadOfTheArea).count();
  // Compared as a double before the cast, since converting a value too large for size_t is
  // undefined. The minimum of 1 lets a very slow area still receive lines.
  return lines >= static_cast<double>(RunWorker::kMaxWaitingLines)
             ? RunWorker::kMaxWaitingLines
             : std::max<std::size_t>(static_cast<std::size_t>(lines), 1);
}

}  // namespace

RunSession::RunSession(RunView& view, std::u16string lineEnd, Clock clock)
    : view_(view),
      lineEnd_(std::move(lineEnd)),
      clock_(std::move(clock)),
      reportLineLimit_(kReportLineLimit) {}

// A run still working is asked to stop and waited for by its worker.
RunSession::~RunSession() = default;

void RunSession::start(series::RunInputs inputs, std::uint64_t linesHeld) {
  // A start during a run is ignored.
  if (worker_) return;
  worker_ = std::make_unique<RunWorker>(std::move(inputs),
                                        reportLineCapacity(linesHeld, reportLineLimit_), lineEnd_,
                                        linesAhead(areaLinesPerSecond_));
  view_.moveFocusToReport();
  for (const FormControl control : kRunLockedControls) view_.setControlEnabled(control, false);
  view_.lockReport(true);
  view_.showProgress(0);
  runStart_ = clock_();
  progressTextShownAt_ = runStart_;
  stopControlsShown_ = false;
  view_.showProgressText(runProgressText(0, {}));
  view_.startTicks();
  // A run that ends within kShortRun is shown without waiting for the first tick. This must follow
  // startTicks, because tick may reach finish, which stops the ticks.
  if (worker_->waitUntilReturned(kShortRun)) tick();
}

void RunSession::stop() {
  if (worker_) worker_->requestStop();
}

bool RunSession::waitUntilReturned(std::chrono::milliseconds timeout) {
  return !worker_ || worker_->waitUntilReturned(timeout);
}

void RunSession::tick() {
  if (!worker_) return;
  const auto tickStart = clock_();
  std::u16string lines;
  std::size_t lineCount = 0;
  // Chunks left when the budget is spent wait for the next tick, so a fast run does not hold the
  // window's thread.
  while (clock_() - tickStart < kTickBudget) {
    std::optional<RunWorker::Chunk> chunk = worker_->takeChunk();
    if (!chunk) break;
    // A chunk has line ends only between its own lines, so the one between two chunks is added
    // here.
    if (!lines.empty()) lines += lineEnd_;
    lines += chunk->text;
    lineCount += chunk->lineCount;
    if (lines.size() > kMaxAppendUnits) {
      showLines(lines, lineCount);
      lines.clear();
      lineCount = 0;
    }
  }
  if (!lines.empty()) showLines(lines, lineCount);

  view_.showProgress(worker_->progressPermille());
  const auto now = clock_();
  if (now - progressTextShownAt_ >= kProgressTextInterval) {
    progressTextShownAt_ = now;
    const RunWorker::SlowNumber slow = worker_->slowNumber();
    view_.showProgressText(
        runProgressText(worker_->doneFraction(), now - runStart_, slow.q, slow.seconds));
  }
  // The stop controls appear once per run, and not at all for a run that finishes sooner.
  if (!stopControlsShown_ && clock_() - runStart_ >= kShowProgressAfter) {
    stopControlsShown_ = true;
    view_.showStopControls(true);
  }
  // This comes last because finish destroys the worker that the steps above read.
  if (worker_->drained()) finish();
}

void RunSession::showLines(std::u16string_view lines, std::size_t lineCount) {
  const auto before = clock_();
  view_.showLines(lines);
  const std::chrono::duration<double> took = clock_() - before;
  // A clock that has not advanced gives no pace, and dividing by zero would spoil the average.
  if (took.count() <= 0) return;
  // A pace that changes (an area slower as it fills) is followed within a few appends.
  const double pace = static_cast<double>(lineCount) / took.count();
  // The first measurement is taken whole; later ones count for a quarter, so 1000 lines per second
  // followed by a measured 2000 gives 1250.
  areaLinesPerSecond_ = areaLinesPerSecond_ == 0 ? pace : 0.75 * areaLinesPerSecond_ + 0.25 * pace;
  worker_->setMaxWaitingLines(linesAhead(areaLinesPerSecond_));
}

void RunSession::finish() {
  // The ending and the message are copied out before the worker goes. With worker_ null, a tick
  // that arrives while an error box is open returns at once.
  const RunWorker::Ending ending = worker_->ending();
  const std::string message = worker_->errorMessage();
  worker_.reset();
  view_.stopTicks();
  view_.dropPressedKeys();
  view_.showStopControls(false);
  stopControlsShown_ = false;
  for (const FormControl control : kRunLockedControls) view_.setControlEnabled(control, true);
  view_.lockReport(false);
  view_.restoreFocus();
  if (ending == RunWorker::Ending::Failed) {
    view_.showErrorBox(message);
  } else if (ending == RunWorker::Ending::AreaFull) {
    // Sent straight to the view, because RunSession::showLines also adjusts the worker, which no
    // longer exists.
    view_.showLines(utf16FromUtf8(reportAreaCutLine(reportLineLimit_)));
    view_.showErrorBox(reportAreaFullMessage(reportLineLimit_));
  }
}

}  // namespace desktop

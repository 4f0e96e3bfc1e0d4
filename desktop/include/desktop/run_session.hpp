// RunSession: what both windows do while a run lasts, from РАССЧИТАТЬ to the run's end. It
// starts the run's worker, locks the controls a run reads, and on each tick of the window's
// timer moves the run's lines into the report area within a time budget, moves the progress bar,
// changes the bar's text at a readable pace and shows the bar and "Стоп" once the run has lasted
// 300 ms. The run may make only as many lines ahead of the area as the area shows in half a
// second, at the pace it showed the last ones at: a stop then ends the run soon with every line
// made shown, and the time left follows what is shown. When the run has ended and its last line
// is shown, it drops the keys pressed meanwhile, unlocks the controls and shows the box the
// run's end calls for.
//
// The session holds no toolkit: it speaks to the window through RunView, which each window fills
// in with its own calls, and reads the time through a clock a test may replace.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/form_layout.hpp"
#include "desktop/run_worker.hpp"
#include "series/calculation_run.hpp"

namespace desktop {

using namespace std::chrono_literals;

// The window's side of a run: each call is a few of its toolkit's calls and decides nothing.
class RunView {
 public:
  virtual ~RunView() = default;

  // The window calls RunSession::tick() every kTickInterval between these two.
  virtual void startTicks() = 0;
  virtual void stopTicks() = 0;
  // At a run's start: the focus moves to Memo1, so that it does not sit on a control about to be
  // disabled (or pass to ВЫХОД); at its end it goes back where it was, if that control takes it.
  virtual void moveFocusToReport() = 0;
  virtual void restoreFocus() = 0;
  virtual void setControlEnabled(FormControl control, bool enabled) = 0;
  // Memo1 while a run lasts: read-only, so that typing cannot interleave with the report, and
  // keeping no undo of the report's lines.
  virtual void lockReport(bool locked) = 0;
  // Appends report lines, joined by the session's line end with none after the last, below the
  // area's text.
  virtual void showLines(std::u16string_view lines) = 0;
  virtual void showProgress(int permille) = 0;
  virtual void showProgressText(const std::string& text) = 0;  // UTF-8
  virtual void showStopControls(bool shown) = 0;               // the progress bar and "Стоп"
  // Keys pressed while the run lasted go nowhere: queued for the focus as it is at the end, they
  // would reach controls the run locked, and a space on РАССЧИТАТЬ would start another run.
  virtual void dropPressedKeys() = 0;
  virtual void showErrorBox(const std::string& message) = 0;  // UTF-8, the engine's words
};

class RunSession {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Lines move into Memo1 at this pace; one tick appends for at most kTickBudget, so the
  // window's event loop never waits much longer than that.
  static constexpr auto kTickInterval = 20ms;
  static constexpr auto kTickBudget = 40ms;
  // A run that ends this soon is finished inside the click: the window never shows it running.
  static constexpr auto kShortRun = 50ms;
  // The progress bar and the stop button appear only for runs that last.
  static constexpr auto kShowProgressAfter = 300ms;
  // The bar's text with the time left changes at a readable pace, not on every tick.
  static constexpr auto kProgressTextInterval = 250ms;
  // What the run may make ahead of the area: the lines the area shows in this time. Until the
  // area's pace is known, one chunk of the worker's.
  static constexpr auto kAheadOfTheArea = 250ms;

  // lineEnd: the report area's ("\n", or "\r\n" for a Win32 edit control).
  RunSession(RunView& view, std::u16string lineEnd, Clock clock = &std::chrono::steady_clock::now);
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  bool running() const { return worker_ != nullptr; }
  // The most lines the report area holds, kReportLineLimit unless set otherwise.
  std::uint64_t reportLineLimit() const { return reportLineLimit_; }
  void setReportLineLimit(std::uint64_t lines) { reportLineLimit_ = lines; }

  // РАССЧИТАТЬ: starts a run into an area that holds linesHeld lines; nothing while one lasts.
  void start(series::RunInputs inputs, std::uint64_t linesHeld);
  // "Стоп": the run ends quietly after the number it is on.
  void stop();
  // The window's timer.
  void tick();
  // True when the run has returned within the timeout (its last lines may still wait for a
  // tick), or when no run lasts.
  bool waitUntilReturned(std::chrono::milliseconds timeout);
  // True while the run waits for the area to show what it has made.
  bool runHeldBack() { return worker_ && worker_->heldBack(); }

 private:
  void showLines(std::u16string_view lines, std::size_t lineCount);
  void finish();

  RunView& view_;
  const std::u16string lineEnd_;
  const Clock clock_;
  std::uint64_t reportLineLimit_;
  std::unique_ptr<RunWorker> worker_;
  std::chrono::steady_clock::time_point runStart_;
  std::chrono::steady_clock::time_point progressTextShownAt_;
  bool stopControlsShown_ = false;
  double areaLinesPerSecond_ = 0;  // the pace the area shows lines at; 0 until measured
};

}  // namespace desktop

// The calculation run: header, the bounds, the series Q = 18·X + A for X from the start to the
// end bound, each Q listed (series-only mode) or checked (plain or factor mode), then the three
// summary lines. Numbers are checked in blocks on all cores; lines reach the sink in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "series/whole_number.hpp"

namespace series {

class CountTeam;
class DivisorSearch;

struct RunInputs {
  std::string startText = "1";  // empty means 1
  std::string endText = "100";  // empty means 100
  int residue = 1;              // A: 1, 5, 7, 11, 13 or 17 (0 when none is chosen)
  bool factorMode = false;
  bool detailedReport = false;
  bool seriesOnly = false;
  char decimalSeparator = '.';
};

// Receives each report line, UTF-8, without a line end.
using ReportSink = std::function<void(std::string_view line)>;

// Told the progress of a run, asked whether to stop. Called on the thread that called
// calculationRun. A stop takes effect between two numbers: no summary follows, only the line
// "Расчет остановлен: обработано чисел - K из N", K the numbers reported of the run's N.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void progress(WholeNumber handled, WholeNumber total) = 0;
  virtual bool stopRequested() = 0;
  // One number past 2^64 has been judged for more than a few seconds: its Q in full and the
  // seconds so far, told again about every second while it lasts; q empty once it is done.
  virtual void slowNumber(std::string_view q, double seconds) {
    static_cast<void>(q);
    static_cast<void>(seconds);
  }
};

// A long number's digits for a progress line: the first and last few with an ellipsis between
// ("12345678…87654321"); a short one as it is.
std::string shortenedDigits(std::string_view digits);

enum class RunOutcome { Completed, Stopped };

struct RunOptions {
  // nullptr: the engine's choice, the fast search, or for a long run without the detailed report
  // prime counts at the range's two ends. A search given here judges every number below 2^64
  // itself; past 2^64 the big-number path judges them.
  const DivisorSearch* search = nullptr;
  unsigned threads = 0;  // 0: one per core
  // A count-only run that takes its count from prime counts saves how far it got in this file,
  // and goes on from it when started again with the same bounds and residue. Once counted, the
  // file holds the count until the summary is out (flushReport), then it is removed; a run on
  // such a file writes its summary at once. One run at a time holds the file. Errors:
  // CheckpointRefused, CheckpointNotSaved (checkpoint_error.hpp). Empty: no file; other runs
  // leave it unused.
  std::string checkpointPath;
  // Saved at most this often, and once more when the run is stopped.
  double checkpointSeconds = 60;
  // Called once the summary is given to the sink, before the checkpoint file goes: writes the
  // report's lines where they go. What it throws ends the run with the file kept.
  std::function<void()> flushReport;
  // Told after a stop what the checkpoint file holds and how far its count got, a sentence
  // that names the file; not told when the run had no use for the file (a range counted number
  // by number).
  std::function<void(const std::string&)> tellCheckpoint;
  // Processes that share the prime counts of a count-only run (series/count_team.hpp), this one
  // leading; nullptr counts alone.
  CountTeam* countTeam = nullptr;
};

// Performs one run. Whole bounds are read exactly and must keep Q below 10^100 in magnitude
// (below 2^64 in X in a build without big numbers); other bounds, taken in series-only mode
// only, must lie below 2^64. Errors end it by exception (EConvertError, EInvalidOp,
// EZeroDivide; past 2^64 also a RunError when PARI runs out of memory or, never seen yet, a
// composite passes Baillie-PSW) after the lines written so far; the run catches none, the
// sink's own included.
RunOutcome calculationRun(const RunInputs& inputs, const ReportSink& sink,
                          RunObserver* observer = nullptr, const RunOptions& options = {});

}  // namespace series

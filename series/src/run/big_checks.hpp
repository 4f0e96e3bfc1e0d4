// The check modes past 2^64: every Q of X = firstX … lastX (all Q ≥ 2^64) judged exactly,
// proven primes only, in blocks on worker threads (always at least one, so that the run's thread
// stays free to hear a stop and interrupt a long factorisation at once).
#pragma once

#include <cstdint>

#include "numbers/big_whole.hpp"
#include "series/calculation_run.hpp"

namespace series {

struct BigCheckProgress {
  WholeNumber primeLikeCount = 0;
  WholeNumber reported = 0;  // numbers whose lines (or verdicts) went out
  BigWhole handledBefore;    // of the run, before this range: for the progress
  BigWhole runTotal;
};

// Writes the lines of a detailed report to sink in order and adds to progress. An error ends
// it by exception after the lines before it.
RunOutcome checkBigRange(const BigWhole& firstX, const BigWhole& lastX, const RunInputs& inputs,
                         unsigned threads, const ReportSink& sink, RunObserver* observer,
                         BigCheckProgress& progress);

}  // namespace series

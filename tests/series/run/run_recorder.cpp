/*
 * Collects the lines a run reports and turns a RunError into text.
 */
#include "run_recorder.hpp"

#include <string_view>

#include "series/errors.hpp"

namespace series {

RecordedRun record(const RunInputs& inputs, RunObserver* observer, const RunOptions& options) {
  RecordedRun run;
  try {
    run.outcome = calculationRun(
        inputs, [&](std::string_view line) { run.lines.emplace_back(line); }, observer, options);
  } catch (const RunError& e) {
    // The assignment never happened, so outcome keeps its default, Completed.
    run.error = e.what();
  }
  return run;
}

}  // namespace series

// A run read into records as it goes: the run's own lines through the protocol's reader, so that
// a record says exactly what the protocol would.
#include "series/run_records.hpp"

namespace series {

RunOutcome calculationRunRecords(const RunInputs& inputs, RecordSink& sink, RunObserver* observer,
                                 const RunOptions& options) {
  ProtocolReader reader(sink, inputs.decimalSeparator);
  const RunOutcome outcome = calculationRun(
      inputs, [&reader](std::string_view line) { reader.line(line); }, observer, options);
  reader.finish();
  return outcome;
}

}  // namespace series

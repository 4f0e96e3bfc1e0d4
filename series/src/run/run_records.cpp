// A run read into records as it goes: the run's own lines through the protocol's reader, so that
// a record says exactly what the protocol would.
#include "series/run_records.hpp"

#include <optional>

#include "run/listed_x.hpp"

namespace series {
namespace {

// The reader takes a whole Q's X from Q alone; a listing whose X are not whole has none.
class XOfWholeSeriesOnly final : public RecordSink {
 public:
  XOfWholeSeriesOnly(RecordSink& sink, const RunInputs& inputs) : sink_(sink), inputs_(inputs) {}
  void number(const NumberRecord& record) override {
    if (record.verdict != RecordVerdict::Listed || record.x.empty()) {
      sink_.number(record);
      return;
    }
    // Asked once the bounds have been read without error.
    if (!wholeX_) wholeX_ = listsWholeX(inputs_);
    if (*wholeX_) {
      sink_.number(record);
      return;
    }
    NumberRecord withoutX = record;
    withoutX.x.clear();
    sink_.number(withoutX);
  }
  void summary(const SummaryRecord& record) override { sink_.summary(record); }

 private:
  RecordSink& sink_;
  const RunInputs& inputs_;
  std::optional<bool> wholeX_;
};

}  // namespace

RunOutcome calculationRunRecords(const RunInputs& inputs, RecordSink& sink, RunObserver* observer,
                                 const RunOptions& options) {
  XOfWholeSeriesOnly checked(sink, inputs);
  ProtocolReader reader(checked, inputs.decimalSeparator);
  const RunOutcome outcome = calculationRun(
      inputs, [&reader](std::string_view line) { reader.line(line); }, observer, options);
  reader.finish();
  return outcome;
}

}  // namespace series

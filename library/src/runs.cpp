// Runs of the series: the engine's calculation run with its protocol handed on line by line, or
// read back into records as the command line's --format csv does. The errors the run raises for
// its bounds become std::invalid_argument, the library's error for bad input.
#include "runs.hpp"

#include <stdexcept>

#include "control_observers.hpp"
#include "primecheck/primecheck.hpp"
#include "series/errors.hpp"
#include "series/residue_class.hpp"
#include "series/run_records.hpp"

namespace primecheck {

namespace {

// The spellings are relied on elsewhere: isPrime, smallestDivisor and factor compare with "prime",
// and the Python recordObject with "composite". A changed word would still compile and turn their
// answers round.
std::string verdictName(series::RecordVerdict verdict) {
  switch (verdict) {
    case series::RecordVerdict::Prime:
      return "prime";
    case series::RecordVerdict::Composite:
      return "composite";
    case series::RecordVerdict::Listed:
      break;
  }
  return "listed";
}

// Keeps a reference to the callback, not a copy, so the function must outlive the sink; runRecords
// holds both for the length of one run.
class ForwardingSink final : public series::RecordSink {
 public:
  explicit ForwardingSink(const std::function<void(const SeriesRecord&)>& record)
      : record_(record) {}
  // The SeriesRecord is a temporary that ends with the callback, so a receiver that needs it later
  // has to copy it, as judgedBySeries does.
  void number(const series::NumberRecord& record) override {
    record_(SeriesRecord{record.x, record.q, verdictName(record.verdict), record.divisor,
                         record.cofactor, record.factors});
  }
  void summary(const series::SummaryRecord&) override {}

 private:
  const std::function<void(const SeriesRecord&)>& record_;
};

series::RunInputs runInputs(const SeriesRun& run) {
  // The cast wraps a negative residue to a huge unsigned value; the second test refuses it
  // whatever class the first finds for that value.
  if (!series::ResidueClass::ofResidue(static_cast<std::uint64_t>(run.residue)) || run.residue < 0)
    throw std::invalid_argument("the residue A must be one of " +
                                std::string(series::kSeriesResiduesText));
  series::RunInputs inputs;
  // The bounds stay text here. What the engine finds wrong with them comes up during the run,
  // where runChecked translates it.
  inputs.startText = run.start;
  inputs.endText = run.end;
  inputs.residue = run.residue;
  return inputs;
}

// The run, with the errors of its bounds as bad input and its stop as Stopped.
template <typename Run>
void runChecked(const Run& run) {
  // Four engine errors are translated; any other exception, such as a Stopped thrown by a
  // callback, is not caught here.
  series::RunOutcome outcome{};
  try {
    outcome = run();
  } catch (const series::EConvertError& error) {
    throw std::invalid_argument(error.what());
  } catch (const series::EInvalidOp& error) {
    throw std::invalid_argument(error.what());
  } catch (const series::EZeroDivide& error) {
    throw std::invalid_argument(error.what());
  } catch (const series::EOverflow& error) {
    throw std::invalid_argument(error.what());
  }
  if (outcome == series::RunOutcome::Stopped) throw Stopped();
}

}  // namespace

void detail::runRecords(const SeriesRun& run, SeriesMode mode,
                        const std::function<void(const SeriesRecord&)>& record,
                        const Control& control) {
  series::RunInputs inputs = runInputs(run);
  // Plain is the mode that leaves both flags false.
  inputs.factorMode = mode == SeriesMode::Factors;
  inputs.seriesOnly = mode == SeriesMode::Series;
  // Set in all three modes, because the callers live on the records of single numbers:
  // judgedBySeries takes its whole answer from one.
  inputs.detailedReport = true;
  ForwardingSink sink(record);
  ControlRunObserver observer(control);
  series::RunOptions options;
  options.threads = control.threads;
  // The lambda may capture by reference, since runChecked calls it before returning, while inputs,
  // sink, observer and options are still alive.
  runChecked([&] { return series::calculationRunRecords(inputs, sink, &observer, options); });
}

void series(const SeriesRun& run, SeriesMode mode,
            const std::function<void(const SeriesRecord&)>& record, const Control& control) {
  detail::runRecords(run, mode, record, control);
}

void protocol(const SeriesRun& run, bool factors, bool detailed,
              const std::function<void(std::string_view)>& line, const Control& control) {
  series::RunInputs inputs = runInputs(run);
  inputs.factorMode = factors;
  inputs.detailedReport = detailed;
  detail::ControlRunObserver observer(control);
  series::RunOptions options;
  options.threads = control.threads;
  // The callback goes to the engine as it is and gets string views; the Python module copies each
  // into a string before it waits in a queue.
  runChecked([&] { return series::calculationRun(inputs, line, &observer, options); });
}

}  // namespace primecheck

// The protocol as data: each number of a run as a record (X, Q, the verdict, the smallest divisor
// and its cofactor or the prime factors with exponents) and a summary record per run, read back
// from the protocol's own lines, so that a record says exactly what its line says. The command
// line reads a run's lines as they come; the window reads what its report area holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace series {

enum class RecordVerdict {
  Prime,      // passed the check
  Composite,  // did not
  Listed,     // series-only mode: listed, not checked
};

// Whole numbers in full decimal digits, past 2^64 too.
struct NumberRecord {
  std::string x;  // empty when Q is not whole (a series with bounds that are not whole)
  std::string q;
  RecordVerdict verdict = RecordVerdict::Listed;
  std::string divisor;   // plain mode, composite: Q's smallest divisor
  std::string cofactor;  // plain mode, composite: Q / divisor
  std::string factors;   // factor mode, composite: prime factors ascending, "5^2*7"
};

struct SummaryRecord {
  bool stopped = false;        // the run was stopped before its end
  std::string numbers;         // the run's numbers
  std::string handled;         // those handled: all of them, unless stopped
  std::string primeLike;       // empty when the run ended without its summary lines
  std::string failed;          // likewise
  std::string failurePercent;  // likewise; with a full stop as decimal point
};

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void number(const NumberRecord& record) = 0;
  virtual void summary(const SummaryRecord& record) = 0;
};

// Reads protocol lines, one at a time, into records. Lines that are not the protocol's (text the
// user typed into the window, say) are passed over. A run's summary record follows its three
// summary lines or its stop line; a run that has neither (a listing, or one ended by an error)
// gets one with the numbers it listed when the next run's header comes or finish() is called.
class ProtocolReader {
 public:
  ProtocolReader(RecordSink& sink, char decimalSeparator);
  void line(std::string_view line);
  void finish();

 private:
  void numberLine(std::string_view rest);
  void endRun();

  RecordSink& sink_;
  char decimalSeparator_;
  std::uint64_t numbersOfRun_ = 0;
  std::string primeLike_;
  std::string failed_;
  bool runOpen_ = false;
  NumberRecord record_;
};

// The records as text. CSV: the header `x,q,verdict,divisor,cofactor,factors`, one row a number,
// then a summary row with `summary` (or `stopped`) as its verdict and its figures as
// name=value pairs in the last field. JSON lines: one object a number, then one for the summary;
// whole numbers are strings, exact in any reader.
std::string csvHeader();
std::string csvRow(const NumberRecord& record);
std::string csvRow(const SummaryRecord& record);
std::string jsonLine(const NumberRecord& record);
std::string jsonLine(const SummaryRecord& record);

}  // namespace series

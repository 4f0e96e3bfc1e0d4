// The protocol's lines read back by their fixed texts (report_texts.hpp); X is ⌊Q / 18⌋, since
// every residue A lies in 0 … 17. Sums and X are exact in BigWhole.
#include "series/protocol_records.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "numbers/big_whole.hpp"
#include "protocol/report_texts.hpp"
#include "series/residue_class.hpp"

namespace series {
namespace {

// More digits than any number of a run has: Q and the counts stay below 10^100.
constexpr std::size_t kMostDigits = 110;

bool startsWith(std::string_view text, std::string_view start) {
  // substr clamps the length, so a text shorter than start compares unequal instead of throwing.
  return text.substr(0, start.size()) == start;
}

bool endsWith(std::string_view text, std::string_view end) {
  // The size test must come first: for a shorter text the unsigned subtraction would wrap and
  // substr would throw.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A whole number as the protocol writes it: digits, a hyphen-minus in front when negative.
std::optional<BigWhole> wholeValue(std::string_view text) {
  const bool negative = startsWith(text, "-");
  const std::string_view digits = negative ? text.substr(1) : text;
  // A lone "-" fails here as well as an empty text. Leading zeros count towards the limit.
  if (digits.empty() || digits.size() > kMostDigits) return std::nullopt;
  BigWhole value;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    // Digits are folded in from the left: "47" gives 0·10 + 4 = 4, then 4·10 + 7 = 47.
    value *= 10;
    value += BigWhole(WholeNumber{digit - '0'});
  }
  return negative ? -value : value;
}

std::string wholeX(const BigWhole& q);

// The X of Q = 18·X + A, ⌊Q / 18⌋, when Q's residue is a series' A (or 0, with no residue
// chosen); empty otherwise: a series with bounds that are not whole can give a whole Q, such as
// 10 for X = 0.5 and A = 1, whose residue 10 no series has.
std::string xOf(const BigWhole& q) {
  // The remainder is taken of the magnitude and then turned into a residue in 0 … 17. For Q = -5
  // the magnitude leaves 5, so the residue is 18 - 5 = 13, matching -5 = 18·(-1) + 13.
  const std::uint64_t remainder = (q.isNegative() ? -q : q).remainder(kSeriesStep);
  const std::uint64_t residue =
      q.isNegative() && remainder != 0 ? kSeriesStep - remainder : remainder;
  if (residue != 0 &&
      std::find(kSeriesResidues.begin(), kSeriesResidues.end(), residue) == kSeriesResidues.end()) {
    return {};
  }
  return wholeX(q);
}

// ⌊q / 18⌋.
std::string wholeX(const BigWhole& q) {
  if (!q.isNegative()) {
    BigWhole x = q;
    x.divideWithRemainder(kSeriesStep);
    return bigWholeText(x);
  }
  BigWhole x = -q;
  // Dividing the magnitude rounds towards zero, so a negative q with a remainder needs one more
  // step down. For q = -19: 19 / 18 is 1 remainder 1, negated to -1, then lowered to -2, and
  // 18·(-2) + 17 = -19. For q = -36 the remainder is 0 and X stays -2.
  const std::uint64_t remainder = x.divideWithRemainder(kSeriesStep);
  x = -x;
  if (remainder != 0) x -= BigWhole(1);
  return bigWholeText(x);
}

// The factor list "f  f  f  " (the largest first, then the rest ascending) as "5^2*7".
std::string factorsText(std::string_view list) {
  std::vector<std::string_view> factors;
  while (!list.empty()) {
    const std::size_t gap = list.find(texts::kFactorGap);
    const std::string_view factor = list.substr(0, gap);
    // A gap at the end of the list, or two in a row, yields an empty piece, which is no factor.
    if (!factor.empty()) factors.push_back(factor);
    if (gap == std::string_view::npos) break;
    list.remove_prefix(gap + texts::kFactorGap.size());
  }
  // Digits without leading zeros: the shorter is the smaller.
  std::sort(factors.begin(), factors.end(), [](std::string_view a, std::string_view b) {
    // Comparing by length first gives numeric order without parsing: "7" comes before "11", which
    // plain text order would reverse.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  std::string text;
  for (std::size_t i = 0; i < factors.size();) {
    // Equal factors are adjacent after the sort, so next stops just past the run and next - i is
    // the power. "7  5  5  " sorts to 5, 5, 7 and becomes "5^2*7"; a power of 1 is not written.
    std::size_t next = i + 1;
    while (next < factors.size() && factors[next] == factors[i]) ++next;
    if (!text.empty()) text += '*';
    text.append(factors[i]);
    if (next - i > 1) text += '^' + std::to_string(next - i);
    i = next;
  }
  return text;
}

std::string withFullStop(std::string_view text, char decimalSeparator) {
  std::string result(text);
  // Records carry a full stop whatever separator the protocol used: "3,25" becomes "3.25". The
  // JSON share is written as a bare number and depends on this.
  std::replace(result.begin(), result.end(), decimalSeparator, '.');
  return result;
}

std::string_view verdictName(RecordVerdict verdict) {
  switch (verdict) {
    case RecordVerdict::Prime:
      return "prime";
    case RecordVerdict::Composite:
      return "composite";
    case RecordVerdict::Listed:
      break;
  }
  return "listed";
}

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside a quoted field is written twice: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// A JSON string: the protocol's texts hold no control characters, but a quote or a backslash
// in a listed number's text must not end it.
std::string jsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// Holds a reference into the summary record, so a Figure must not outlive the record it was built
// from.
struct Figure {
  std::string_view name;
  const std::string& value;
};

std::vector<Figure> figuresOf(const SummaryRecord& record) {
  std::vector<Figure> figures = {{"numbers", record.numbers}, {"handled", record.handled}};
  // primeLike is filled only from a complete set of closing counts. Stopped runs, and runs closed
  // by endRun, leave it empty and report just the two totals.
  if (!record.primeLike.empty()) {
    figures.push_back({"prime", record.primeLike});
    figures.push_back({"composite", record.failed});
    figures.push_back({"composite_percent", record.failurePercent});
  }
  return figures;
}

std::string_view summaryName(const SummaryRecord& record) {
  return record.stopped ? "stopped" : "summary";
}

}  // namespace

ProtocolReader::ProtocolReader(RecordSink& sink, char decimalSeparator)
    : sink_(sink), decimalSeparator_(decimalSeparator) {}

// Works as a small state machine: a header rule opens a run, number lines go to the sink at once,
// and the closing counts are held until the share line completes the summary. Lines that match
// none of the fixed texts are ignored.
void ProtocolReader::line(std::string_view line) {
  if (line == texts::kHeaderRule) {
    // Closes a run that had no summary line of its own. With no numbers counted since the last
    // rule, this reports nothing and only resets the state.
    endRun();
    runOpen_ = true;
    return;
  }
  // A summary closes the run, so whatever follows it is skipped until the next header rule.
  if (!runOpen_) return;
  // Must be tested before kNumber, which is a prefix of this text; numberLine would take the
  // hyphen for the number and drop the line. A negative number has no blank after its hyphen, so
  // "Число -17 - простое" still goes on to numberLine.
  if (startsWith(line, texts::kSeriesNumber)) {
    const std::string_view q = line.substr(texts::kSeriesNumber.size());
    record_ = NumberRecord{};
    // A listed number need not be whole. One that is not keeps an empty x but is still reported
    // and counted.
    if (const auto value = wholeValue(q)) record_.x = xOf(*value);
    record_.q = withFullStop(q, decimalSeparator_);
    record_.verdict = RecordVerdict::Listed;
    ++numbersOfRun_;
    sink_.number(record_);
  } else if (startsWith(line, texts::kNumber)) {
    numberLine(line.substr(texts::kNumber.size()));
  } else if (startsWith(line, texts::kPrimeLikeCount)) {
    primeLike_ = line.substr(texts::kPrimeLikeCount.size());
  } else if (startsWith(line, texts::kFailedCount)) {
    failed_ = line.substr(texts::kFailedCount.size());
  } else if (startsWith(line, texts::kFailureShare) && endsWith(line, texts::kPercent)) {
    const auto primeLike = wholeValue(primeLike_);
    const auto failed = wholeValue(failed_);
    // Without both counts there is no summary here; the run stays open, and endRun can still
    // report the numbers counted.
    if (!primeLike || !failed) return;
    SummaryRecord summary;
    // The total is not in these lines, so it is the sum of both counts: 3 passed and 7 failed give
    // 10. All were handled, hence the same value for handled.
    summary.numbers = bigWholeText(*primeLike + *failed);
    summary.handled = summary.numbers;
    summary.primeLike = primeLike_;
    summary.failed = failed_;
    const std::string_view share =
        line.substr(texts::kFailureShare.size(),
                    line.size() - texts::kFailureShare.size() - texts::kPercent.size());
    summary.failurePercent = withFullStop(share, decimalSeparator_);
    // Closing the run here keeps endRun from reporting a second summary for it.
    runOpen_ = false;
    sink_.summary(summary);
  } else if (startsWith(line, texts::kStopped)) {
    const std::string_view counts = line.substr(texts::kStopped.size());
    const std::size_t outOf = counts.find(texts::kStoppedOutOf);
    if (outOf == std::string_view::npos) return;
    SummaryRecord summary;
    summary.stopped = true;
    // The handled count comes before the total: "5 из 12" gives handled 5 and numbers 12.
    summary.handled = counts.substr(0, outOf);
    summary.numbers = counts.substr(outOf + texts::kStoppedOutOf.size());
    runOpen_ = false;
    sink_.summary(summary);
  }
}

// Splits "35 - составное с делителями - 5 и 7" at the first blank into q = 35 and a tail. The tail
// keeps that blank because the fixed texts it is compared with begin with one.
void ProtocolReader::numberLine(std::string_view rest) {
  const std::size_t qEnd = rest.find(' ');
  if (qEnd == std::string_view::npos) return;
  const std::string_view q = rest.substr(0, qEnd);
  const std::string_view tail = rest.substr(qEnd);
  const auto value = wholeValue(q);
  if (!value) return;
  // Starting from a blank record keeps the divisors or factors of the previous number out of this
  // one.
  record_ = NumberRecord{};
  record_.x = xOf(*value);
  record_.q = q;
  if (tail == texts::kPrime || tail == texts::kPrimeInFactorMode) {
    record_.verdict = RecordVerdict::Prime;
  } else if (startsWith(tail, texts::kCompositeWithDivisors)) {
    const std::string_view divisors = tail.substr(texts::kCompositeWithDivisors.size());
    const std::size_t andAt = divisors.find(texts::kAnd);
    if (andAt == std::string_view::npos) return;
    record_.verdict = RecordVerdict::Composite;
    record_.divisor = divisors.substr(0, andAt);
    record_.cofactor = divisors.substr(andAt + texts::kAnd.size());
  } else if (startsWith(tail, texts::kHasPrimeFactors)) {
    record_.verdict = RecordVerdict::Composite;
    record_.factors = factorsText(tail.substr(texts::kHasPrimeFactors.size()));
  } else {
    // An unknown tail leaves before the count and the sink, so such a line does not affect the
    // run's total.
    return;
  }
  ++numbersOfRun_;
  sink_.number(record_);
}

void ProtocolReader::endRun() {
  // Only a run still open lacks a summary, and the number of records sent stands in for its total.
  // The counters are cleared in either case, so nothing leaks into the next run.
  if (runOpen_ && numbersOfRun_ > 0) {
    SummaryRecord summary;
    summary.numbers = std::to_string(numbersOfRun_);
    summary.handled = summary.numbers;
    sink_.summary(summary);
  }
  runOpen_ = false;
  numbersOfRun_ = 0;
  primeLike_.clear();
  failed_.clear();
}

// To be called after the last line: no further header rule will come to close the last run. A
// second call reports nothing more.
void ProtocolReader::finish() { endRun(); }

std::string csvHeader() { return "x,q,verdict,divisor,cofactor,factors"; }

std::string csvRow(const NumberRecord& record) {
  std::string row = csvField(record.x);
  row.append(",").append(csvField(record.q));
  row.append(",").append(verdictName(record.verdict));
  row.append(",").append(record.divisor);
  row.append(",").append(record.cofactor);
  row.append(",").append(record.factors);
  return row;
}

std::string csvRow(const SummaryRecord& record) {
  std::string figures;
  for (const Figure& figure : figuresOf(record)) {
    if (!figures.empty()) figures += ';';
    figures.append(figure.name).append("=").append(figure.value);
  }
  // Keeps the six columns of csvHeader: x, q, divisor and cofactor stay empty, the name goes under
  // verdict and the figures under factors, as in ",,summary,,,numbers=10;handled=10".
  return ",," + std::string(summaryName(record)) + ",,," + csvField(figures);
}

std::string jsonLine(const NumberRecord& record) {
  std::string line = "{\"x\":";
  // An x that could not be derived is null, not an empty string.
  line += record.x.empty() ? "null" : jsonString(record.x);
  line.append(",\"q\":").append(jsonString(record.q));
  line.append(",\"verdict\":").append(jsonString(verdictName(record.verdict)));
  // Divisor and cofactor are set together by numberLine, so testing one decides both.
  if (!record.divisor.empty()) {
    line.append(",\"divisor\":").append(jsonString(record.divisor));
    line.append(",\"cofactor\":").append(jsonString(record.cofactor));
  }
  if (!record.factors.empty()) line.append(",\"factors\":").append(jsonString(record.factors));
  return line + "}";
}

std::string jsonLine(const SummaryRecord& record) {
  std::string line = "{\"summary\":" + jsonString(summaryName(record));
  for (const Figure& figure : figuresOf(record)) {
    line.append(",").append(jsonString(figure.name)).append(":");
    // The share is a number; the counts, which may pass 2^53, are strings.
    line += figure.name == "composite_percent" ? figure.value : jsonString(figure.value);
  }
  return line + "}";
}

}  // namespace series

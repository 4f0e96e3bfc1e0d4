// Fuzzes whole runs: both texts, the residue, the three flags and the separator. A run must
// end normally or with one of its documented errors, and the fast divisor search must give
// the reference's protocol byte for byte. Ranges are kept small so each input runs quickly.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/input_reading.hpp"
#include "search/divisor_search.hpp"
#include "series/calculation_run.hpp"
#include "series/errors.hpp"

namespace {

constexpr long double kLongestRange = 300;
constexpr long double kLargestReferenceBound = 1e8L;  // trial division stays cheap below

struct Protocol {
  std::vector<std::string> lines;
  std::string error;
  bool operator==(const Protocol&) const = default;
};

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool documentedError(const series::RunError& error) {
  const std::string_view message = error.what();
  if (dynamic_cast<const series::EConvertError*>(&error)) {
    return message.starts_with("'") &&
           (endsWith(message, "' is not a valid floating point value") ||
            endsWith(message, "' is not a whole number") || endsWith(message, "' is out of range"));
  }
  if (dynamic_cast<const series::EInvalidOp*>(&error)) {
    return message == "Invalid floating point operation";
  }
  if (dynamic_cast<const series::EZeroDivide*>(&error)) {
    return message == "Floating point division by zero";
  }
  return false;
}

Protocol run(const series::RunInputs& inputs, const series::DivisorSearch& search) {
  Protocol protocol;
  series::RunOptions options;
  options.search = &search;
  try {
    series::calculationRun(
        inputs, [&](std::string_view line) { protocol.lines.emplace_back(line); }, nullptr,
        options);
  } catch (const series::RunError& error) {
    if (!documentedError(error)) std::abort();
    protocol.error = error.what();
  }
  return protocol;
}

long double boundValue(const std::string& text, char separator, long double empty) {
  if (text.empty()) return empty;
  return series::tryReadNumber(text, separator).value_or(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static constexpr int kResidues[] = {0, 1, 5, 7, 11, 13, 17};
  series::RunInputs inputs;
  inputs.residue = kResidues[data[0] % 7];
  inputs.factorMode = data[1] & 1;
  inputs.detailedReport = data[1] & 2;
  inputs.seriesOnly = data[1] & 4;
  inputs.decimalSeparator = data[2] & 1 ? ',' : '.';
  const std::string texts(reinterpret_cast<const char*>(data + 3), size - 3);
  // Neither an edit box nor argv can hold a NUL, and messages are C strings.
  if (texts.find('\0') != std::string::npos) return 0;
  const std::size_t newline = texts.find('\n');
  inputs.startText = texts.substr(0, newline);
  inputs.endText = newline == std::string::npos ? "" : texts.substr(newline + 1);

  const long double start = boundValue(inputs.startText, inputs.decimalSeparator, 1);
  const long double end = boundValue(inputs.endText, inputs.decimalSeparator, 100);
  if (!(std::fabs(end - start) <= kLongestRange)) return 0;
  // Past 2^64 a range that looks short in Extended can hold 10^20 numbers, and its numbers can
  // take PARI minutes to factor: the big-number path has its own tests against an oracle. Bounds
  // far beyond the range end at once and stay in.
  const long double largest = std::fmax(std::fabs(start), std::fabs(end));
  if (largest >= 0x1p64L && largest < 1e101L) return 0;

  const Protocol fast = run(inputs, series::fastSearch());
  const bool referenceIsCheap =
      std::fmax(std::fabs(start), std::fabs(end)) <= kLargestReferenceBound;
  if (!inputs.seriesOnly && referenceIsCheap &&
      !(run(inputs, series::trialDivisionSearch()) == fast)) {
    std::abort();
  }
  return 0;
}

/*
 * Turns a protocol's UTF-16 text into CSV. reportCsv cuts the text into lines and feeds each as
 * UTF-8 to the reader, whose records CsvRows appends to the result as rows.
 */
#include "desktop/report_csv.hpp"

#include "desktop/utf16.hpp"
#include "series/protocol_records.hpp"

namespace desktop {
namespace {

class CsvRows final : public series::RecordSink {
 public:
  // The header is written on construction, so a text without records still yields it.
  CsvRows(std::string& out, std::string_view rowEnd) : out_(out), rowEnd_(rowEnd) {
    add(series::csvHeader());
  }
  void number(const series::NumberRecord& record) override { add(series::csvRow(record)); }
  void summary(const series::SummaryRecord& record) override { add(series::csvRow(record)); }

 private:
  void add(const std::string& row) {
    out_ += row;
    out_ += rowEnd_;
  }
  std::string& out_;
  std::string_view rowEnd_;
};

}  // namespace

std::string reportCsv(std::u16string_view text, char decimalSeparator, std::string_view rowEnd) {
  std::string csv;
  CsvRows rows(csv, rowEnd);
  series::ProtocolReader reader(rows, decimalSeparator);
  std::string line;
  while (!text.empty()) {
    const std::size_t end = text.find(u'\n');
    // On a last line without a line end, end is npos: substr takes all that is left and the next
    // step empties the text, which ends the loop.
    std::u16string_view units = text.substr(0, end);
    text.remove_prefix(end == std::u16string_view::npos ? text.size() : end + 1);
    if (!units.empty() && units.back() == u'\r') units.remove_suffix(1);
    line.clear();
    appendUtf8FromUtf16(units, line);
    reader.line(line);
  }
  reader.finish();
  return csv;
}

}  // namespace desktop

/*
 * Turns each record into a line of text and passes it to the sink; a format other than Csv is
 * written as JSON, and only Csv gets a header.
 */
#include "record_output.hpp"

namespace cli {

RecordOutput::RecordOutput(ProtocolSink& sink, OutputFormat format) : sink_(sink), format_(format) {
  if (format_ == OutputFormat::Csv) sink_.line(series::csvHeader());
}

void RecordOutput::number(const series::NumberRecord& record) {
  sink_.line(format_ == OutputFormat::Csv ? series::csvRow(record) : series::jsonLine(record));
}

void RecordOutput::summary(const series::SummaryRecord& record) {
  sink_.line(format_ == OutputFormat::Csv ? series::csvRow(record) : series::jsonLine(record));
}

}  // namespace cli

// The run's records (series/protocol_records.hpp) as lines of CSV or JSON lines, on their way to
// standard output through the protocol's sink: the command line's --format csv and jsonl.
#pragma once

#include <string_view>

#include "protocol_sink.hpp"
#include "series/protocol_records.hpp"

namespace cli {

// The protocol's Russian lines (the default), or the records in one of the two formats.
enum class OutputFormat { Protocol, Csv, JsonLines };

class RecordOutput final : public series::RecordSink {
 public:
  // CSV starts with its header line at once.
  RecordOutput(ProtocolSink& sink, OutputFormat format);
  void number(const series::NumberRecord& record) override;
  void summary(const series::SummaryRecord& record) override;

 private:
  ProtocolSink& sink_;
  OutputFormat format_;
};

}  // namespace cli

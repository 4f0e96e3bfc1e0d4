// A calculation run whose protocol goes to a sink of records (series/protocol_records.hpp), line
// by line as the run writes it: the command line's --format csv and jsonl.
#pragma once

#include "series/calculation_run.hpp"
#include "series/protocol_records.hpp"

namespace series {

RunOutcome calculationRunRecords(const RunInputs& inputs, RecordSink& sink,
                                 RunObserver* observer = nullptr, const RunOptions& options = {});

}  // namespace series

// A count's state (count/state/count_state.hpp) as lines of the checkpoint's text, and back. Every
// term's tasks are written, finished or not, so that a reader sees how the term was cut: a
// string of 0 and 1 for the summed terms, a line per chunk of the two-prime products ("-" while
// not counted), a line per sieving prime for the counts below the sieved leaves' merged prefix
// (none once all segments are merged).
#pragma once

#include <string>

#include "checkpoint/text_fields.hpp"
#include "count/state/count_state.hpp"

namespace series::checkpoint {

void appendCountState(std::string& out, const count::CountState& state);

// Throws BadText for lines that are not a count's state, or not one a count can go on from.
count::CountState readCountState(FieldReader& in);

}  // namespace series::checkpoint

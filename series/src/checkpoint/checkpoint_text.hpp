// The text of a count-only run's checkpoint: a format line, the program's version, the run's
// bounds and residue, the counts of the range's ends done so far (π(lastQ) first, then
// π(firstQ − 1)), the state of the count under way, and a check line (FNV-1a of everything
// before it), so that a file cut short or changed is told apart from one of another run.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "count/state/count_state.hpp"
#include "series/residue_class.hpp"
#include "series/whole_number.hpp"

namespace series::checkpoint {

struct RangeIdentity {
  WholeNumber firstQ;
  WholeNumber lastQ;
  ResidueClass cls;
};

enum class RangeEnd { Upper, Lower };

// The x whose π an end takes: lastQ, or firstQ − 1.
WholeNumber countedX(const RangeIdentity& range, RangeEnd end);

struct RangeProgress {
  std::optional<WholeNumber> upper, lower;  // π(x; 18, A) of the ends counted
  count::CountState running;                // the count of the first end not counted
  RangeEnd runningEnd() const { return upper ? RangeEnd::Lower : RangeEnd::Upper; }
};

// Why a text cannot be resumed from, as a phrase: "damaged: line 7: ...", "of another run: ...".
class UnusableCheckpoint : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string checkpointText(const RangeIdentity& range, const RangeProgress& progress,
                           std::string_view programVersion);

// The progress in a text written by checkpointText for this range and program version, else
// UnusableCheckpoint.
RangeProgress readCheckpointText(std::string_view text, const RangeIdentity& range,
                                 std::string_view programVersion);

}  // namespace series::checkpoint

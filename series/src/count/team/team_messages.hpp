// The messages of a count shared by several processes (series/count_team.hpp): the request that
// member 0 hands the others, and the state of a slice's tasks that each sends back
// (count_state.hpp), in the words of message_bytes.hpp. Each begins with a format word, so that
// a process of another build is refused rather than misread.
#pragma once

#include "count/state/count_state.hpp"
#include "series/count_team.hpp"

namespace series::count {

// What every member needs to plan the count's tasks alike: x, the y member 0 chose, the classes,
// the workers the tasks are cut for and the number of slices; and whether member 0 counts in
// 128 bits, which the others then do too, even for an x below 2^64.
struct CountRequest {
  UInt128 x = 0;
  std::uint64_t y = 0;
  ClassSet classes = 0;
  unsigned planWorkers = 0;
  unsigned slices = 0;
  bool wide = false;
};

CountMessage requestMessage(const CountRequest& request);
// Throws std::invalid_argument for bytes that are not a request of this build, or whose count
// the engine cannot run.
CountRequest readRequest(const CountMessage& message);

CountMessage sliceMessage(const CountState& state);
// Throws std::invalid_argument for bytes that are not a slice's state of this build.
CountState readSlice(const CountMessage& message);

}  // namespace series::count

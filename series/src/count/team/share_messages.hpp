// The messages of a count shared by several processes (series/count_team.hpp): the request that
// share 0 hands the others, and the state of a share's tasks that each sends back
// (count_state.hpp), in the words of message_bytes.hpp. Each begins with a format word, so that
// a process of another build is refused rather than misread.
#pragma once

#include "count/state/count_state.hpp"
#include "series/count_team.hpp"

namespace series::count {

// What every share needs to plan the count's tasks alike: x, the y share 0 chose, the classes,
// the workers the tasks are cut for and the number of shares; and whether share 0 counts in
// 128 bits, which the others then do too, even for an x below 2^64.
struct CountRequest {
  UInt128 x = 0;
  std::uint64_t y = 0;
  ClassSet classes = 0;
  unsigned planWorkers = 0;
  unsigned shares = 0;
  bool wide = false;
};

CountMessage requestMessage(const CountRequest& request);
// Throws std::invalid_argument for bytes that are not a request of this build, or whose count
// the engine cannot run.
CountRequest readRequest(const CountMessage& message);

CountMessage shareMessage(const CountState& state);
// Throws std::invalid_argument for bytes that are not a share's state of this build.
CountState readShare(const CountMessage& message);

}  // namespace series::count

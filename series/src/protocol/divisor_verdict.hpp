// A number's verdict: its smallest divisor among the protocol's candidates, 0 when it has none
// and so passes as prime-like.
#pragma once

#include <cstdint>

namespace series {

struct DivisorVerdict {
  std::uint64_t divisorFound = 0;
  bool passes() const { return divisorFound == 0; }
};

}  // namespace series

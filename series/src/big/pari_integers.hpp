// BigWhole to and from PARI's integers (t_INT), limb for limb.
#pragma once

#include <pari/pari.h>

#include "numbers/big_whole.hpp"

namespace series {

// A new t_INT on the PARI stack.
GEN pariInteger(const BigWhole& value);

// A t_INT whose magnitude fits BigWhole.
BigWhole bigWholeFromPari(GEN integer);

}  // namespace series

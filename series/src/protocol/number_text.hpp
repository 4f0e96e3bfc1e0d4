// Number text: how the protocol writes a value. Fractional values get at most 15 significant
// digits, in fixed form for 0.0001 ≤ |v| < 10^15 and in scientific form (1.5E-7, 1E15) otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "numbers/extended.hpp"

namespace series {

// The 15-digit text of v: the 18 leading digits are rounded exactly, then cut to 15 by the
// 16th digit alone; trailing zeros dropped; decimalSeparator between whole part and fraction.
std::string numberText(Extended value, char decimalSeparator);

}  // namespace series

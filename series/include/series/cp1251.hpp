// The Windows Cyrillic code page 1251, in which the protocol can be written: one byte per
// character, from a table, so that both front ends give the same bytes on every system.
#pragma once

namespace series {

// The code page 1251 byte for a Unicode code point, or 0 when the code page lacks it.
unsigned char cp1251Byte(char32_t codePoint);

}  // namespace series

#include "series/error_box_text.hpp"

namespace series {

std::string errorBoxText(std::string_view message) {
  // Bytes are compared unsigned: the last byte of a Cyrillic letter (0x80 and above in UTF-8
  // as in CP1251) also gets its full stop.
  const bool addFullStop = !message.empty() && static_cast<unsigned char>(message.back()) > '.';
  std::string text;
  text.reserve(message.size() + 1);
  text.append(message);
  if (addFullStop) text.append(".");
  return text;
}

}  // namespace series

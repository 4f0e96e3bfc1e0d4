// How a text the user typed appears inside a message. Control characters (C0, DEL and C1) and
// bytes that are not UTF-8 are escaped, as \x1b or \u009b, so that nothing reaches a terminal or
// a message box raw. A text longer than kShownTextLimit characters is shortened in the middle
// with "…": its beginning, its end and the character at fault stay visible.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace series {

// Characters, an escape counting as one.
inline constexpr std::size_t kShownTextLimit = 240;

// faultAt: the byte offset of the character that made the text invalid, or npos when there is
// none to point at.
std::string shownText(std::string_view text, std::size_t faultAt = std::string_view::npos);

}  // namespace series

/*
 * Counts a report's lines and the room left under a limit; an unfinished last line counts too, so
 * "a\nb" has 2.
 */
#include "desktop/report_lines.hpp"

#include <algorithm>

namespace desktop {

std::uint64_t reportLineCount(std::u16string_view text) {
  const auto lineEnds = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), u'\n'));
  return lineEnds + (needsLineEndBefore(text) ? 1 : 0);
}

bool needsLineEndBefore(std::u16string_view text) { return !text.empty() && text.back() != u'\n'; }

std::uint64_t reportLineCapacity(std::uint64_t linesHeld, std::uint64_t limit) {
  // The comparison keeps the unsigned difference from wrapping when linesHeld exceeds limit.
  return linesHeld < limit ? limit - linesHeld : 0;
}

}  // namespace desktop

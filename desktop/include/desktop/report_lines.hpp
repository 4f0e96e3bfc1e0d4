// The report area's lines as the append counts them, for a window whose text control holds its
// text as one string: lines end in '\n' (or CR LF), and an empty last line does not count. A
// report line goes on a line of its own: after the text when the text is empty or ends with a
// line end, else after a line end put in front of it.
#pragma once

#include <cstdint>
#include <string_view>

namespace desktop {

std::uint64_t reportLineCount(std::u16string_view text);

// True when the next report line needs a line end in front of it.
bool needsLineEndBefore(std::u16string_view text);

// The lines a run may write into an area that holds linesHeld of at most limit lines.
std::uint64_t reportLineCapacity(std::uint64_t linesHeld, std::uint64_t limit);

}  // namespace desktop

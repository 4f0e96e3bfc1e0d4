// The report area's protocol as CSV records, as the command line's --format csv writes them: the
// header `x,q,verdict,divisor,cofactor,factors`, a row a number and a summary row a run. The
// lines are read back by the engine's protocol reader; text that is not the protocol's (typed by
// the user) is left out.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

// text: the area's text, lines ending in '\n' or "\r\n". decimalSeparator: the one the runs wrote
// with; the records have a full stop. UTF-8, every row ending in rowEnd ("\r\n" on Windows, as
// the command line's rows and the text saves' lines there).
std::string reportCsv(std::u16string_view text, char decimalSeparator,
                      std::string_view rowEnd = "\n");

}  // namespace desktop

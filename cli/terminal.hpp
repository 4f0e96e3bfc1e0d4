// Whether a file descriptor is a terminal the user watches: isatty on POSIX systems; on Windows
// a console (GetConsoleMode), since _isatty also says yes for the NUL device. And whether it is
// a pipe, whose reader (a pager, say) may be drawing on that terminal too.
#pragma once

namespace cli {

bool isTerminal(int fd);
bool isPipe(int fd);

}  // namespace cli

// Whether a file descriptor is a terminal the user watches: isatty on POSIX systems; on Windows
// a console (GetConsoleMode), since _isatty also says yes for the NUL device.
#pragma once

namespace cli {

bool isTerminal(int fd);

}  // namespace cli

/*
 * Asks the system whether a file descriptor leads to a terminal or a pipe; one that cannot be
 * inspected counts as neither.
 */
#include "terminal.hpp"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cli {

bool isTerminal(int fd) {
#ifdef _WIN32
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console's handle; the mode it fills in is not used.
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
#else
  return ::isatty(fd) == 1;
#endif
}

bool isPipe(int fd) {
#ifdef _WIN32
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_PIPE;
#else
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
#endif
}

}  // namespace cli

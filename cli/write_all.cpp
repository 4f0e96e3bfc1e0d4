#include "write_all.hpp"

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>
#include <string>

namespace cli {

WriteError::WriteError(int errorNumber)
    : std::runtime_error(std::string("write error: ") + std::strerror(errorNumber)) {}

#ifndef _WIN32
namespace {

bool isPipeOrSocket(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

// Writes to a pipe only what it takes at once (up to PIPE_BUF once poll says it takes some),
// so that a reader that stalls holds the writer in poll, which gives up after a stop.
void writeWithoutStalling(int fd, std::string_view bytes, const std::function<bool()>& stopped) {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> stoppedAt;
  while (!bytes.empty()) {
    pollfd wanted{fd, POLLOUT, 0};
    const int ready = ::poll(&wanted, 1, 100);
    if (ready < 0 && errno != EINTR) throw WriteError(errno);
    if (ready <= 0) {
      if (!stoppedAt && stopped()) stoppedAt = Clock::now();
      if (stoppedAt && Clock::now() - *stoppedAt >= std::chrono::seconds(1))
        throw WriteError("the output's reader took nothing for a second after the stop");
      continue;
    }
    const ssize_t written =
        ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), PIPE_BUF));
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw WriteError(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace
#endif

void writeAll(int fd, std::string_view bytes, const std::function<bool()>& stopped) {
#ifndef _WIN32
  if (stopped && isPipeOrSocket(fd)) {
    writeWithoutStalling(fd, bytes, stopped);
    return;
  }
#else
  (void)stopped;
#endif
  while (!bytes.empty()) {
#ifdef _WIN32
    // A text-mode descriptor (standard output and error) writes each LF as CR LF.
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const int written = ::_write(fd, bytes.data(), chunk);
#else
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
#endif
    if (written < 0) {
      if (errno == EINTR) continue;
      throw WriteError(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace cli

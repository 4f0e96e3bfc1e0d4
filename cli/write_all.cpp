#include "write_all.hpp"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace cli {

WriteError::WriteError(int errorNumber)
    : std::runtime_error(std::string("write error: ") + std::strerror(errorNumber)) {}

void writeAll(int fd, std::string_view bytes) {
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

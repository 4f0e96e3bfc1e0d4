#include "write_all.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace cli {

WriteError::WriteError(int errorNumber)
    : std::runtime_error(std::string("write error: ") + std::strerror(errorNumber)) {}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw WriteError(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace cli

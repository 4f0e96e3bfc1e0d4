// Writing to a file descriptor: every byte, or a WriteError that says why not in the system's
// own words (strerror), e.g. "write error: No space left on device".
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cli {

class WriteError : public std::runtime_error {
 public:
  explicit WriteError(int errorNumber);
  explicit WriteError(const std::string& reason) : std::runtime_error("write error: " + reason) {}
};

// Writes all of bytes, again after a partial write or an interrupting signal. Given stopped, a
// write to a pipe or a socket does not wait for its reader for ever: it looks at stopped every
// tenth of a second, and a second after that says yes, throws WriteError (POSIX only).
void writeAll(int fd, std::string_view bytes, const std::function<bool()>& stopped = {});

}  // namespace cli

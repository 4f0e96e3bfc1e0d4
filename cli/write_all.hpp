// Writing to a file descriptor: every byte, or a WriteError that says why not in the system's
// own words (strerror), e.g. "write error: No space left on device".
#pragma once

#include <stdexcept>
#include <string_view>

namespace cli {

class WriteError : public std::runtime_error {
 public:
  explicit WriteError(int errorNumber);
};

// Writes all of bytes, again after a partial write or an interrupting signal.
void writeAll(int fd, std::string_view bytes);

}  // namespace cli

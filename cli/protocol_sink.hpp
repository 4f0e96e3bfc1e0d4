// ProtocolSink: the protocol's lines on their way to standard output, in the chosen encoding.
// To a terminal every line is written as it comes. To a file or a pipe lines gather into large
// chunks; waiting lines are also written once the last write is a second old, and a line that
// comes after such a quiet second (the header's first line among them) at once. So a slow run's
// file grows, and an output that takes nothing is noticed before the run's work starts. A failed
// write throws WriteError.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "output_encoding.hpp"

namespace cli {

class ProtocolSink {
 public:
  using Clock = std::chrono::steady_clock;
  // The time now; the tests give a clock of their own, so that the second's rule is tested
  // without waiting for it.
  using Now = std::function<Clock::time_point()>;

  ProtocolSink(int fd, OutputEncoder& encoder, bool lineByLine, Now now = &Clock::now);

  // Called before each write, e.g. to erase a progress line from the screen the lines go to.
  void beforeWrite(std::function<void()> call) { beforeWrite_ = std::move(call); }
  // Asked while a pipe's reader takes nothing: once it says the run is stopped, the writes wait
  // a second more, then fail (write_all.hpp).
  void stopWaitingWhen(std::function<bool()> stopped) { stopped_ = std::move(stopped); }

  void line(std::string_view utf8);
  // Writes the waiting lines if the last write is a second old.
  void writeIfDue();
  // Writes every waiting line.
  void flush();

 private:
  bool quietLongEnough() const;

  static constexpr std::size_t kChunk = 1 << 16;
  static constexpr std::chrono::seconds kLongestWait{1};

  int fd_;
  OutputEncoder& encoder_;
  bool lineByLine_;
  std::string buffer_;
  Now now_;
  Clock::time_point lastWrite_;
  std::function<void()> beforeWrite_;
  std::function<bool()> stopped_;
};

}  // namespace cli

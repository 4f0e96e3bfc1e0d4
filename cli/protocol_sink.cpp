#include "protocol_sink.hpp"

#include "write_all.hpp"

namespace cli {

ProtocolSink::ProtocolSink(int fd, OutputEncoder& encoder, bool lineByLine, Now now)
    : fd_(fd),
      encoder_(encoder),
      lineByLine_(lineByLine),
      now_(std::move(now)),
      // As if the last write were a second old: the first line, the header's, goes out at once.
      lastWrite_(now_() - kLongestWait) {}

bool ProtocolSink::quietLongEnough() const { return now_() - lastWrite_ >= kLongestWait; }

void ProtocolSink::line(std::string_view utf8) {
  // Only a line that finds the buffer empty asks the clock: once a chunk, not once a line.
  const bool afterQuiet = !lineByLine_ && buffer_.empty() && quietLongEnough();
  encoder_.append(utf8, buffer_);
  buffer_.push_back('\n');
  if (lineByLine_ || afterQuiet || buffer_.size() >= kChunk) flush();
}

void ProtocolSink::writeIfDue() {
  if (!buffer_.empty() && quietLongEnough()) flush();
}

void ProtocolSink::flush() {
  lastWrite_ = now_();
  if (buffer_.empty()) return;
  if (beforeWrite_) beforeWrite_();
  // After a failed write too the lines are gone: they are never offered twice.
  try {
    writeAll(fd_, buffer_, stopped_);
  } catch (...) {
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

}  // namespace cli

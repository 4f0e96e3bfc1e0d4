#include "protocol_sink.hpp"

#include "write_all.hpp"

namespace cli {

ProtocolSink::ProtocolSink(int fd, OutputEncoder& encoder, bool lineByLine)
    : fd_(fd),
      encoder_(encoder),
      lineByLine_(lineByLine),
      lastWrite_(std::chrono::steady_clock::now()) {}

void ProtocolSink::line(std::string_view utf8) {
  encoder_.append(utf8, buffer_);
  buffer_.push_back('\n');
  if (lineByLine_ || buffer_.size() >= kChunk) flush();
}

void ProtocolSink::writeIfDue() {
  if (!buffer_.empty() && std::chrono::steady_clock::now() - lastWrite_ >= kLongestWait) flush();
}

void ProtocolSink::flush() {
  lastWrite_ = std::chrono::steady_clock::now();
  if (buffer_.empty()) return;
  if (beforeWrite_) beforeWrite_();
  // After a failed write too the lines are gone: they are never offered twice.
  try {
    writeAll(fd_, buffer_);
  } catch (...) {
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

}  // namespace cli

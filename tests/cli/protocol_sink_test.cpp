// The protocol's way to standard output: line by line to a terminal, in chunks elsewhere, and a
// failed write reported in the system's words.
#include "protocol_sink.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "output_encoding.hpp"
#include "write_all.hpp"

namespace cli {
namespace {

// A pipe whose reading end never blocks: what has been written so far, and nothing more.
class Pipe {
 public:
  Pipe() {
    EXPECT_EQ(::pipe2(ends_, O_NONBLOCK), 0);
    ::fcntl(ends_[1], F_SETPIPE_SZ, 1 << 20);
  }
  ~Pipe() {
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  int writeEnd() const { return ends_[1]; }
  std::string take() {
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(ends_[0], buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

 private:
  int ends_[2] = {-1, -1};
};

TEST(ProtocolSink, ToATerminalEveryLineGoesOutAtOnce) {
  Pipe pipe;
  OutputEncoder encoder(OutputEncoding::Utf8);
  ProtocolSink sink(pipe.writeEnd(), encoder, true);
  sink.line(" Протокол работы программы ");
  EXPECT_EQ(pipe.take(), " Протокол работы программы \n");
  sink.line("");
  EXPECT_EQ(pipe.take(), "\n");
}

TEST(ProtocolSink, ElsewhereLinesGoOutInLargeChunks) {
  Pipe pipe;
  OutputEncoder encoder(OutputEncoding::Cp1251);
  ProtocolSink sink(pipe.writeEnd(), encoder, false);
  const std::string line1251 = "\xD7\xE8\xF1\xEB\xEE - 1\n";
  // The first line goes out at once: an output that takes nothing shows before the run's work.
  sink.line("Число - 1");
  EXPECT_EQ(pipe.take(), line1251);

  // "Число - 1\n" is 10 bytes in code page 1251: the chunk of 64 KiB fills at line 6554.
  for (int i = 1; i < 6554; ++i) sink.line("Число - 1");
  sink.writeIfDue();  // the last write is fresh
  EXPECT_EQ(pipe.take(), "");
  sink.line("Число - 1");
  std::string chunk;
  for (int i = 0; i < 6554; ++i) chunk += line1251;
  EXPECT_EQ(pipe.take(), chunk);

  sink.line("Число - 2");
  sink.flush();
  EXPECT_EQ(pipe.take(), "\xD7\xE8\xF1\xEB\xEE - 2\n");
}

// A slow run's lines do not wait for a chunk: what waits goes out when asked a second after the
// last write, not before, and a line after a quiet second goes out at once. The sink's clock is
// the test's own.
TEST(ProtocolSink, ElsewhereLinesWaitAtMostASecond) {
  using namespace std::chrono_literals;
  Pipe pipe;
  OutputEncoder encoder(OutputEncoding::Utf8);
  ProtocolSink::Clock::time_point now{};
  ProtocolSink sink(pipe.writeEnd(), encoder, false, [&] { return now; });
  sink.line("a");
  sink.line("b");
  EXPECT_EQ(pipe.take(), "a\n");
  now += 999ms;
  sink.writeIfDue();
  EXPECT_EQ(pipe.take(), "");
  now += 1ms;
  sink.writeIfDue();
  EXPECT_EQ(pipe.take(), "b\n");
  now += 999ms;
  sink.line("c");
  EXPECT_EQ(pipe.take(), "");
  now += 1s;
  sink.writeIfDue();
  EXPECT_EQ(pipe.take(), "c\n");
  now += 1s;
  sink.line("d");
  EXPECT_EQ(pipe.take(), "d\n");
  sink.line("e");
  EXPECT_EQ(pipe.take(), "");
}

TEST(ProtocolSink, FailedWriteSaysWhy) {
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  OutputEncoder encoder(OutputEncoding::Utf8);
  ProtocolSink sink(full, encoder, true);
  try {
    sink.line("x");
    ADD_FAILURE() << "no error";
  } catch (const WriteError& error) {
    EXPECT_STREQ(error.what(), "write error: No space left on device");
  }
  ::close(full);
}

}  // namespace
}  // namespace cli

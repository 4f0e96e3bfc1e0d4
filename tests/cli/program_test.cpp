// The whole program in this process, for faults a real run cannot be made to meet: an output
// encoder that cannot be built (an iconv without code page 1251), a pipe that breaks mid-run.
#include "program.hpp"

#include <gtest/gtest.h>
#include <stdio.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cli {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readAll(FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

Outcome run(std::vector<std::string> arguments, const EncoderMaker& makeEncoder) {
  arguments.insert(arguments.begin(), "primecheck-cli");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  Outcome outcome;
  outcome.status = runProgram(static_cast<int>(arguments.size()), argv.data(),
                              {::fileno(out), ::fileno(err)}, makeEncoder);
  outcome.out = readAll(out);
  outcome.err = readAll(err);
  return outcome;
}

TEST(Program, EncoderThatCannotBeBuiltIsAnErrorNotAnAbort) {
  const auto failing = [](OutputEncoding) -> std::unique_ptr<OutputEncoder> {
    throw std::runtime_error("the C library cannot convert UTF-8 to CP1251");
  };
  const Outcome failed = run({"--encoding", "cp1251", "--start", "0", "--end", "10"}, failing);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err, "primecheck-cli: the C library cannot convert UTF-8 to CP1251\n");

  // The same run with the real encoder.
  const Outcome written =
      run({"--encoding", "cp1251", "--start", "0", "--end", "10"}, makeOutputEncoder);
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.err, "");
  EXPECT_TRUE(
      written.out.ends_with("\xC8\xF1\xEA\xEB\xFE\xF7\xE5\xED\xE8\xE9 - 27.2727272727273 % \n"));
}

#ifndef _WIN32
// A write that fails in the middle of a count-only run, when the count's task pool reports its
// progress: here the reader of a pipe goes away after the header's first line. The run stops
// at once with the error; the count left to do would take minutes. The bound is loose.
TEST(Program, WriteThatFailsDuringACountStopsIt) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const auto previousPipeAction = std::signal(SIGPIPE, SIG_IGN);
  std::thread reader([readEnd = ends[0]] {
    char first[64];
    (void)::read(readEnd, first, sizeof first);
    ::close(readEnd);
  });
  std::string arguments[] = {"primecheck-cli", "--start", "0", "--end", "1e18"};
  char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                  arguments[3].data(), arguments[4].data(), nullptr};
  FILE* err = std::tmpfile();
  const auto started = std::chrono::steady_clock::now();
  const int status = runProgram(5, argv, {ends[1], ::fileno(err)}, makeOutputEncoder);
  const auto took = std::chrono::steady_clock::now() - started;
  reader.join();
  ::close(ends[1]);
  std::signal(SIGPIPE, previousPipeAction);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(readAll(err), "primecheck-cli: write error: Broken pipe\n");
  EXPECT_LT(took, std::chrono::seconds(20));
}
#endif

}  // namespace
}  // namespace cli

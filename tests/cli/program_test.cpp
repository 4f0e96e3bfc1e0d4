// The whole program in this process, for faults a real run cannot be made to meet: here an
// output encoder that cannot be built (an iconv without code page 1251).
#include "program.hpp"

#include <gtest/gtest.h>
#include <stdio.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <stdexcept>
#include <string>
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

}  // namespace
}  // namespace cli

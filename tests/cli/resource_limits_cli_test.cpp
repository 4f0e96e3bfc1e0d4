// The program under a limit on its address space (ulimit -v), as on a shared machine: PARI's
// stacks shrink to the space left, a thread that cannot be made leaves the work to those that
// were, and memory that runs out ends the run with a message that names it, status 1, and the
// lines made so far. POSIX only; not under AddressSanitizer, whose shadow memory alone
// is larger than these limits.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.hpp"

namespace cli_test {
namespace {

// The program started by the shell after ulimit with the limit given (-v 1000: 1000 KiB of
// address space; -f 2: files of 2 · 512 bytes at most).
Child startLimited(const std::string& limit, const std::vector<std::string>& arguments) {
  std::vector<std::string> shell = {"-c", "ulimit " + limit + " && exec \"$0\" \"$@\"",
                                    PRIMECHECK_CLI};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  return startProgram("/bin/sh", shell, {"LC_ALL=C"}, Output::File);
}

Result runLimited(long kibibytes, const std::vector<std::string>& arguments) {
  return finish(startLimited("-v " + std::to_string(kibibytes), arguments));
}

class ResourceLimits : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limits leave";
#endif
  }
};

#if PRIMECHECK_BIG_NUMBERS
// Sixteen workers past 2^64 under 8 GB, each with a PARI stack of up to 1 GB of address space:
// the workers with a PARI stack are at most the cores, a stack that cannot be reserved is
// smaller, and one that cannot be had at all ends the run as PARI's "Out of memory" does (it
// crashed the program when PARI's error had nowhere to go).
TEST_F(ResourceLimits, PariStacksInALimitedAddressSpace) {
  const std::vector<std::string> run = {"--start", "1e30", "--end",
                                        "1.000000000000000000000000001e30", "--detailed"};
  std::vector<std::string> sixteen = run;
  sixteen.insert(sixteen.end(), {"--threads", "16"});
  const Result limited = runLimited(8'000'000, sixteen);
  const std::string full = runCli(run).out;
  EXPECT_EQ(limited.signal, 0) << limited.err;
  if (limited.status == 0) {
    EXPECT_EQ(limited.out, full);
  } else {
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "Out of memory.\n");
    EXPECT_EQ(full.compare(0, limited.out.size(), limited.out), 0) << "not the protocol's start";
  }
}
#endif

// Completed with the protocol of a run without the limit, or ended cleanly: no signal, status
// 1, the message naming what ran out, and the lines made so far, the start of that protocol.
void expectCompletedOrEndedCleanly(const Result& limited, const std::string& full) {
  EXPECT_EQ(limited.signal, 0) << limited.err;
  if (limited.status == 0) {
    EXPECT_EQ(limited.out, full);
    return;
  }
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "primecheck-cli: out of memory; the lines made so far are written\n");
  EXPECT_FALSE(limited.out.empty());
  EXPECT_EQ(full.compare(0, limited.out.size(), limited.out), 0) << "not the protocol's start";
}

// Forty workers where 500 MB of address space holds a few: a thread that cannot be made, or
// memory that runs out in a worker, must not end the process by std::terminate.
TEST_F(ResourceLimits, FortyWorkersInALimitedAddressSpace) {
  const std::vector<std::vector<std::string>> runs = {
      {"--end", "1e12"},               // count-only, from prime counts
      {"--end", "1e6", "--detailed"},  // a line per number
  };
  for (const auto& run : runs) {
    std::vector<std::string> many = run;
    many.insert(many.end(), {"--threads", "40"});
    expectCompletedOrEndedCleanly(runLimited(500'000, many), runCli(run).out);
  }
}

// A file that reaches the size limit (ulimit -f) is a write error like any other: the lines
// that fitted are kept, the message names it, status 1; the process is not ended by SIGXFSZ.
TEST(FileSizeLimit, OutputThatReachesTheLimitIsAWriteError) {
  const std::vector<std::string> run = {"--end", "1e4", "--detailed", "--format", "csv"};
  const Result limited = finish(startLimited("-f 8", run));  // 4096 bytes
  EXPECT_EQ(limited.signal, 0);
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "primecheck-cli: write error: File too large\n");
  EXPECT_EQ(limited.out.size(), 4096u);
  const std::string full = runCli(run).out;
  EXPECT_EQ(full.compare(0, limited.out.size(), limited.out), 0) << "not the start of the rows";
}

// The saved state of a count stopped once begun, larger than the limit; the same
// command goes on from it under the limit and is stopped at once: its save does not fit. The
// run says so, and leaves neither a new file beside the checkpoint nor a damaged checkpoint.
TEST(FileSizeLimit, ACheckpointThatCannotBeSavedLeavesNoFileBeside) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("primecheck-file-size-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string file = (folder / "count.checkpoint").string();
  const std::vector<std::string> run = {"--end", "1e19", "--checkpoint", file};
  std::vector<std::string> shown = run;
  shown.push_back("--progress");
  const Child first = startCli(shown, {"LC_ALL=C"}, Output::File);
  // Its first tasks ended (the time left is estimated from them): the count's terms are
  // begun, and their state outgrows the smallest limit.
  EXPECT_TRUE(waitFor([&] { return slurp(first.errPath).find(", about ") != std::string::npos; }));
  ::kill(first.pid, SIGTERM);
  EXPECT_EQ(finish(first).status, 128 + SIGTERM);
  const auto saved = static_cast<long>(fs::file_size(file));
  ASSERT_GT(saved, 300) << slurp(file);

  const Child limited = startCli(run, {"LC_ALL=C"}, Output::File, saved - 1);
  EXPECT_TRUE(waitFor([&] {
    std::error_code notYet;
    return fs::file_size(limited.outPath, notYet) > 0 && !notYet;
  }));
  ::kill(limited.pid, SIGTERM);
  const Result r = finish(limited);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err.rfind("primecheck-cli: cannot save the checkpoint: cannot write '" + file + ".saving-",
                  0),
      0u)
      << r.err;
  EXPECT_NE(r.err.find("': File too large\n"), std::string::npos) << r.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"count.checkpoint"});
  EXPECT_EQ(static_cast<long>(fs::file_size(file)), saved);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace cli_test

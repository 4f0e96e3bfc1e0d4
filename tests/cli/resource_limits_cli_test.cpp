// The program under a limit on its address space (ulimit -v), as on a shared machine: PARI's
// stacks shrink to the space left, a thread that cannot be made leaves the work to those that
// were, and memory that runs out ends the run with a message that names it, status 1, and the
// lines made so far. POSIX only; not under AddressSanitizer, whose shadow memory alone
// is larger than these limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.hpp"

namespace cli_test {
namespace {

// The program run by the shell after ulimit -v (in KiB).
Result runLimited(long kibibytes, const std::vector<std::string>& arguments) {
  std::vector<std::string> shell = {
      "-c", "ulimit -v " + std::to_string(kibibytes) + " && exec \"$0\" \"$@\"", PRIMECHECK_CLI};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  return finish(startProgram("/bin/sh", shell, {"LC_ALL=C"}, Output::File));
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

}  // namespace
}  // namespace cli_test

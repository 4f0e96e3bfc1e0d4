// Where the program takes the module for numbers past 2^64 from: beside its own file only. A
// copy of the program that cannot learn its own location (its path is longer than the system
// tells) refuses to load a module from the current folder; one whose module place holds a
// FIFO, a folder or a cut file says so and ends, neither waiting for ever nor crashing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.hpp"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// One number past 2^64, which loads the module.
const std::vector<std::string> kPastTwoTo64 = {"--start", "1e20", "--end", "1e20", "--detailed"};
const std::string kHeader =
    " ----------------------------------------------- \n Протокол работы программы \n\n";

// Waits for the child for at most a minute, killing it past that, so that a program that
// hangs fails the test instead of holding it.
Result finishWithin(const Child& child) {
  const bool exited = waitFor([&] {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == child.pid;
  });
  EXPECT_TRUE(exited) << "the program did not end";
  if (!exited) ::kill(child.pid, SIGKILL);
  return finish(child);
}

class ModulePlace : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("primecheck-module-place-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(ModulePlace, AModulePlaceThatHoldsNoWholeModuleIsRefused) {
  fs::create_directories(folder_ / "bin");
  fs::copy_file(PRIMECHECK_CLI, folder_ / "bin" / "primecheck-cli");
  const fs::path place = folder_ / "lib" / "primecheck" / "primecheck-pari.so";
  const std::string program = (folder_ / "bin" / "primecheck-cli").string();

  // First the whole module: the copy takes it from there.
  fs::create_directories(place.parent_path());
  fs::copy_file(PRIMECHECK_PARI_MODULE, place);
  const Result whole = finish(startProgram(program, kPastTwoTo64, {"LC_ALL=C"}, Output::File));
  EXPECT_EQ(whole.status, 0) << whole.err;

  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    std::string reason;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "not a regular file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
      // Its headers whole, most of its code missing.
      {"a cut file",
       [](const fs::path& p) {
         fs::copy_file(PRIMECHECK_PARI_MODULE, p);
         fs::resize_file(p, fs::file_size(p) / 3);
       },
       "not a whole module (shorter than its headers say)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(place);
    c.make(place);
    const Result r = finishWithin(startProgram(program, kPastTwoTo64, {"LC_ALL=C"}, Output::File));
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kHeader);
    EXPECT_NE(r.err.find("Cannot load the module for numbers past 2^64: " +
                         program.substr(0, program.rfind('/')) +
                         "/../lib/primecheck/primecheck-pari.so: " + c.reason),
              std::string::npos)
        << r.err;
  }
}

// The system tells a program's path up to 4 KiB: a copy in a folder deeper than that, started
// from there, has no known location. A module that waits in the current folder's ../lib is
// not its own and is not loaded (it used to be, and its code ran).
TEST_F(ModulePlace, AProgramOfUnknownLocationLoadsNoModuleFromTheCurrentFolder) {
  const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(back, 0);
  ASSERT_EQ(::chdir(folder_.c_str()), 0);
  const std::string step(200, 'd');
  constexpr int kDepth = 24;  // 24 · 201 bytes, past 4 KiB
  for (int i = 0; i < kDepth; ++i) {
    ASSERT_EQ(::mkdir(step.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(step.c_str()), 0);
  }
  // The planted module: a whole one, so that only where it is decides whether it loads.
  fs::create_directories("../lib/primecheck");
  fs::copy_file(PRIMECHECK_PARI_MODULE, "../lib/primecheck/primecheck-pari.so");
  fs::copy_file(PRIMECHECK_CLI, "primecheck-cli");
  const Result r =
      finishWithin(startProgram("./primecheck-cli", kPastTwoTo64, {"LC_ALL=C"}, Output::File));
  // Out of the deep folders by the same steps: their paths are too long to remove them by.
  fs::remove("primecheck-cli");
  fs::remove_all("../lib");
  for (int i = 0; i < kDepth; ++i) {
    ASSERT_EQ(::chdir(".."), 0);
    ASSERT_EQ(::rmdir(step.c_str()), 0);
  }
  ASSERT_EQ(::fchdir(back), 0);
  ::close(back);

  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kHeader);
  EXPECT_NE(r.err.find("Cannot load the module for numbers past 2^64: the program's own "
                       "location is unknown (/proc/self/exe: "),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace cli_test

// --checkpoint as a user meets it (POSIX: the runs are stopped by a signal): a long count
// stopped and started again with the same command gives the summary of a run without a
// checkpoint; a range counted number by number says it saved nothing; a file that is no
// checkpoint of this run is refused and kept; a file that cannot be written ends the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.hpp"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

const std::string kHeader =
    " ----------------------------------------------- \n Протокол работы программы \n\n";

class CheckpointCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name and this process: the same test from another build tree may run beside.
    folder_ = fs::temp_directory_path() /
              ("primecheck-cli-checkpoint-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    file_ = (folder_ / "count.checkpoint").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  std::string file_;
};

// Starts the run, waits until it has written the checkpoint (or, for a run that writes none,
// its header) and a while more, then stops it with the signal.
Result stoppedRun(const std::vector<std::string>& arguments, const std::string& file,
                  int signal = SIGINT) {
  const Child child = startCli(arguments, {"LC_ALL=C"}, Output::File);
  EXPECT_TRUE(waitFor([&] {
    std::error_code noOutputYet;
    return fs::exists(file) || fs::file_size(child.outPath, noOutputYet) > 0;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(child.pid, signal);
  return finish(child);
}

std::string afterHeader(const std::string& out) {
  return out.rfind(kHeader, 0) == 0 ? out.substr(kHeader.size()) : "no header: " + out;
}

TEST_F(CheckpointCli, SignalThenTheSameCommandGoesOn) {
  // A count-only range whose count takes seconds: Q up to 1.8·10^15.
  const std::vector<std::string> run = {"--start", "1", "--end", "1e14", "--residue", "11"};
  std::vector<std::string> withCheckpoint = run;
  withCheckpoint.insert(withCheckpoint.end(), {"--checkpoint", file_});

  const Result stopped = stoppedRun(withCheckpoint, file_);
  EXPECT_EQ(stopped.status, 128 + SIGINT);
  // What the file holds and how far the count got.
  const std::string holds =
      "primecheck-cli: '" + file_ + "' holds the upper end's count part way, about ";
  EXPECT_EQ(stopped.err.rfind(holds, 0), 0u) << stopped.err;
  EXPECT_TRUE(stopped.err.ends_with(" % of the work; the same command goes on from it\n"))
      << stopped.err;
  EXPECT_EQ(afterHeader(stopped.out),
            "Расчет остановлен: обработано чисел - 0 из 100000000000000\n");
  const std::string saved = slurp(file_);
  EXPECT_EQ(saved.rfind("primecheck-checkpoint 1\n", 0), 0u) << saved.substr(0, 200);
  EXPECT_NE(saved.find("\ncount 1800000000000011 "), std::string::npos) << saved.substr(0, 300);

  const Result resumed = runCli(withCheckpoint);
  const Result straight = runCli(run);
  EXPECT_EQ(resumed.status, 0);
  EXPECT_EQ(resumed.err, "");
  EXPECT_EQ(straight.status, 0);
  EXPECT_NE(afterHeader(straight.out).find("Похожих на простые числа из выборки - "),
            std::string::npos);
  EXPECT_EQ(resumed.out, straight.out);
  EXPECT_FALSE(fs::exists(file_));
}

// A closed terminal or a dropped ssh session stops the run as SIGTERM does.
TEST_F(CheckpointCli, AHangUpStopsAndSaves) {
  const Result stopped = stoppedRun(
      {"--start", "1", "--end", "1e14", "--residue", "11", "--checkpoint", file_}, file_, SIGHUP);
  EXPECT_EQ(stopped.status, 128 + SIGHUP);
  EXPECT_EQ(afterHeader(stopped.out),
            "Расчет остановлен: обработано чисел - 0 из 100000000000000\n");
  EXPECT_EQ(stopped.err.rfind("primecheck-cli: '" + file_ + "' holds the upper end's count", 0), 0u)
      << stopped.err;
  EXPECT_NE(slurp(file_).find("\ncount 1800000000000011 "), std::string::npos);
}

// A reader that takes nothing does not hold a stop up: a second after SIGTERM the run ends.
TEST(StopCli, AStalledReaderDoesNotHoldTheStopUp) {
  const Child child = startCli({"--end", "1e8", "--detailed"}, {"LC_ALL=C"}, Output::Pipe);
  // Until the pipe is full.
  EXPECT_TRUE(waitFor([&] {
    int waiting = 0;
    return ::ioctl(child.outPipe, FIONREAD, &waiting) == 0 && waiting >= 60000;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(child.pid, SIGTERM);
  int raw = 0;
  // Generous: only a run that waits for the reader for good fails.
  const bool ended = waitFor([&] { return ::waitpid(child.pid, &raw, WNOHANG) == child.pid; });
  if (!ended) {
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, &raw, 0);
  }
  ::close(child.outPipe);
  const std::string err = slurp(child.errPath);
  fs::remove(child.errPath);
  ASSERT_TRUE(ended) << "still waiting for the reader";
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 128 + SIGTERM) << raw;
  EXPECT_EQ(err,
            "primecheck-cli: write error: the output's reader took nothing for a second after "
            "the stop\n");
}

TEST_F(CheckpointCli, ARangeCountedNumberByNumberSavesNothing) {
  // 10^8 numbers near X = 10^15: sieving them is quicker than two prime counts near 1.8·10^16.
  const Result stopped =
      stoppedRun({"--start", "1e15", "--end", "1000000100000000", "--checkpoint", file_}, file_);
  EXPECT_EQ(stopped.status, 128 + SIGINT);
  EXPECT_EQ(stopped.err, "primecheck-cli: nothing was saved in '" + file_ +
                             "': this range is counted number by number, which --checkpoint "
                             "does not save\n");
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(CheckpointCli, AFileOfAnotherKindIsRefusedAndKept) {
  {
    std::ofstream notes(file_, std::ios::binary);
    notes << "my notes\n";
  }
  const Result r = runCli({"--end", "1e12", "--checkpoint", file_});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kHeader);
  EXPECT_EQ(r.err, "primecheck-cli: checkpoint '" + file_ +
                       "' is not a checkpoint of this program; it is left as it is\n");
  EXPECT_EQ(slurp(file_), "my notes\n");
}

TEST_F(CheckpointCli, AFileThatCannotBeWrittenEndsTheRun) {
  const std::string nowhere = (folder_ / "missing" / "count.checkpoint").string();
  const Result r = runCli({"--end", "1e12", "--checkpoint", nowhere});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kHeader);
  EXPECT_EQ(r.err, "primecheck-cli: cannot save the checkpoint: cannot create '" + nowhere +
                       "': No such file or directory\n");
}

// The disk fills once the header is out: the count, made, stays in the file, and the same
// command writes the summary at once.
TEST_F(CheckpointCli, ACountWhoseSummaryCannotBeWrittenIsKept) {
  const std::vector<std::string> run = {"--start", "1", "--end", "1e13", "--residue", "5"};
  std::vector<std::string> withCheckpoint = run;
  withCheckpoint.insert(withCheckpoint.end(), {"--checkpoint", file_});
  const Result full = finish(startCli(withCheckpoint, {"LC_ALL=C"}, Output::NearLimit));
  EXPECT_NE(full.status, 0);
  // The header and what of the summary fitted.
  EXPECT_EQ(full.out.rfind(kHeader, 0), 0u) << full.out;
  EXPECT_EQ(full.out.size(), static_cast<std::size_t>(kRoomLeft));
  const std::string kept = slurp(file_);
  EXPECT_NE(kept.find("\nupper done "), std::string::npos) << kept;
  EXPECT_NE(kept.find("\nlower done "), std::string::npos) << kept;

  const Result resumed = runCli(withCheckpoint);
  EXPECT_EQ(resumed.status, 0);
  EXPECT_EQ(resumed.err, "");
  EXPECT_EQ(resumed.out, runCli(run).out);
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(CheckpointCli, ASecondRunOnTheFileIsRefusedAtOnce) {
  const std::vector<std::string> run = {"--start",   "1",  "--end",        "1e14",
                                        "--residue", "11", "--checkpoint", file_};
  const Child first = startCli(run, {"LC_ALL=C"}, Output::File);
  EXPECT_TRUE(waitFor([&] { return fs::exists(file_); }));
  const Result second = runCli(run);
  EXPECT_EQ(second.status, 2);
  EXPECT_EQ(second.out, kHeader);
  EXPECT_EQ(second.err, "primecheck-cli: checkpoint '" + file_ +
                            "' is in use by another run; it is left as it is\n");
  ::kill(first.pid, SIGINT);
  EXPECT_EQ(finish(first).status, 128 + SIGINT);
  EXPECT_NE(slurp(file_).find("\ncount 1800000000000011 "), std::string::npos);
}

// Refused at once, unread: a FIFO would wait for a writer, a device be read without end.
TEST_F(CheckpointCli, AnythingButARegularFileIsRefused) {
  const std::string fifo = (folder_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/full")}) {
    const Result r = runCli({"--end", "1e12", "--checkpoint", path});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "primecheck-cli: checkpoint '" + path +
                         "' is not a regular file; it is left as it is\n");
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A link to an empty file, or to /dev/stdout: the saves would replace the link by a file and the
// end of the run remove it, the file it names never written.
TEST_F(CheckpointCli, ALinkIsRefusedAndKept) {
  const fs::path empty = folder_ / "empty";
  std::ofstream{empty};
  const fs::path toEmpty = folder_ / "to-empty", toOutput = folder_ / "to-stdout";
  fs::create_symlink(empty, toEmpty);
  fs::create_symlink("/dev/stdout", toOutput);
  for (const fs::path& link : {toEmpty, toOutput}) {
    const Result r = runCli({"--end", "1e12", "--checkpoint", link.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, kHeader);
    EXPECT_EQ(r.err, "primecheck-cli: checkpoint '" + link.string() +
                         "' is a symbolic link; it is left as it is\n");
    EXPECT_TRUE(fs::is_symlink(link));
  }
  EXPECT_EQ(fs::file_size(empty), 0u);
}

}  // namespace
}  // namespace cli_test

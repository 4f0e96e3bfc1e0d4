// A count-only range through prime counts with a checkpoint file: stopped in either end and run
// again, it gives the count of a run without one and removes the file; it saves at most as often
// as asked; a file of another run, a damaged one or one that is no checkpoint at all is refused
// and left byte for byte, and a file that cannot be written ends the run before it counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "checkpoint/file_access.hpp"
#include "checkpoint/range_checkpoint.hpp"
#include "run/prime_count_path.hpp"
#include "series/checkpoint_error.hpp"
#include "series/count_team.hpp"
#include "test_folder.hpp"

namespace series {
namespace {

namespace fs = std::filesystem;
using checkpoint::RangeCheckpoint;

const ResidueClass kSeven = *ResidueClass::ofResidue(7);
// About 2.5·10^14 at the upper end, 10^14 at the lower: both ends count for long enough to be
// stopped in (a few tenths of a second; at 4·10^13 the lower end could end between two of the
// observer's calls).
const CheckedRange kRange{18 * WholeNumber{5'555'555'555'555} + 7,
                          18 * WholeNumber{13'888'888'888'889} + 7, kSeven};
const checkpoint::RangeIdentity kIdentity{kRange.firstQ, kRange.lastQ, kRange.cls};

class CountOnlyCheckpoint : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = freshTestFolder("primecheck-checkpoint-");
    file_ = (folder_ / "count.checkpoint").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  std::string file_;
};

// Stops once the run has told a fraction of its progress; may watch each progress call.
class StopAtFraction final : public RunObserver {
 public:
  explicit StopAtFraction(double fraction, std::function<void()> watch = {})
      : fraction_(fraction), watch_(std::move(watch)) {}
  void progress(WholeNumber handled, WholeNumber total) override {
    if (watch_) watch_();
    reached_ = static_cast<double>(handled) >= fraction_ * static_cast<double>(total);
  }
  bool stopRequested() override { return reached_; }

 private:
  double fraction_;
  std::function<void()> watch_;
  bool reached_ = false;
};

// A team of two: member 1 counts its slice here when member 0 collects it.
class TwoMembers final : public CountTeam {
 public:
  unsigned members() const override { return 2; }
  void start(const CountMessage& request) override { request_ = request; }
  std::optional<std::vector<CountMessage>> collect(ProgressObserver* observer) override {
    auto state = countSlice(request_, 1, 1, observer);
    if (!state) return std::nullopt;
    return std::vector<CountMessage>{std::move(*state)};
  }
  void drop() noexcept override {}

 private:
  CountMessage request_;
};

WholeNumber straightCount() {
  static const WholeNumber count = *primeLikeCountFromPrimeCounts(kRange, 2, nullptr);
  return count;
}

TEST_F(CountOnlyCheckpoint, StoppedInEitherEndAndRunAgainGivesTheSameCount) {
  const struct {
    double fraction;  // of the progress, the upper end's about the first 60 %
    bool upperDone;
  } stops[] = {{0.25, false}, {0.85, true}};
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.fraction);
    StopAtFraction observer(stop.fraction);
    EXPECT_FALSE(primeLikeCountFromPrimeCounts(kRange, 2, &observer, {file_, 0.0}));
    {
      const checkpoint::RangeProgress saved = RangeCheckpoint(file_, kIdentity, 60).progress();
      EXPECT_EQ(saved.upper.has_value(), stop.upperDone);
      EXPECT_FALSE(saved.lower.has_value());
      EXPECT_TRUE(saved.running.begun());
    }
    // Again on one thread: the saved tasks keep the cut of the first run.
    EXPECT_EQ(primeLikeCountFromPrimeCounts(kRange, 1, nullptr, {file_, 0.0}), straightCount());
    EXPECT_FALSE(fs::exists(file_));
  }
}

TEST_F(CountOnlyCheckpoint, SavesAtMostAsOftenAsAsked) {
  for (const double seconds : {0.0, 3600.0}) {
    std::vector<std::string> seen;  // the file's contents, as the progress calls find them
    StopAtFraction observer(0.4,
                            [&] { seen.push_back(checkpoint::readWholeFile(file_).value_or("")); });
    EXPECT_FALSE(primeLikeCountFromPrimeCounts(kRange, 2, &observer, {file_, seconds}));
    ASSERT_GE(seen.size(), 3u);
    std::size_t changes = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) changes += seen[i] != seen[i - 1];
    if (seconds == 0.0) {
      EXPECT_GE(changes, seen.size() / 2) << "saved at every call";
    } else {
      // Written at the start, then only at the stop.
      EXPECT_EQ(changes, 0u);
      EXPECT_NE(seen.front().find("\ncount none\n"), std::string::npos);
      EXPECT_EQ(checkpoint::readWholeFile(file_).value_or("").find("\ncount none\n"),
                std::string::npos);
    }
    fs::remove(file_);
  }
}

TEST_F(CountOnlyCheckpoint, RefusesAFileItCannotGoOnFromAndLeavesIt) {
  // A file of this range stopped in its upper end, to be damaged or changed.
  StopAtFraction stopSoon(0.2);
  EXPECT_FALSE(primeLikeCountFromPrimeCounts(kRange, 2, &stopSoon, {file_, 0.0}));
  const std::string saved = *checkpoint::readWholeFile(file_);
  // The same with the ordinary leaves cut into one task more than this program cuts them.
  {
    RangeCheckpoint recut(file_, kIdentity, 60);
    count::CountState state = recut.progress().running;
    ASSERT_TRUE(state.begun());
    state.ordinaryLeaves.finished.push_back(true);
    recut.save(count::SharedCountState(state));
  }
  const std::string cutOtherwise = *checkpoint::readWholeFile(file_);
  // The same planned with another y, its check line made again: read as it stands, the count
  // would come out wrong.
  std::ofstream(file_, std::ios::binary) << saved;
  {
    RangeCheckpoint otherY(file_, kIdentity, 60);
    count::CountState state = otherY.progress().running;
    state.y += 2;
    otherY.save(count::SharedCountState(state));
  }
  const std::string plannedWithAnotherY = *checkpoint::readWholeFile(file_);
  // One of another run, as the program writes it at the start.
  const std::string otherFile = (folder_ / "other").string();
  RangeCheckpoint(otherFile, {kRange.firstQ, kRange.lastQ + 18, kSeven}, 60);
  const std::string otherRun = *checkpoint::readWholeFile(otherFile);

  const struct {
    const char* what;
    std::string content;
    const char* reason;
  } cases[] = {
      {"another run's", otherRun, "is of another run"},
      {"cut into other tasks", cutOtherwise,
       "is of a count planned otherwise (the saved count does not fit this one: ordinary leaves"},
      {"planned with another y", plannedWithAnotherY,
       "is of a count planned otherwise (the saved count is of another x, y or other classes)"},
      {"cut short", saved.substr(0, saved.size() / 3), "is damaged"},
      {"no checkpoint", "my notes\n", "is not a checkpoint of this program"},
  };
  for (const auto& c : cases) {
    std::ofstream(file_, std::ios::binary) << c.content;
    try {
      primeLikeCountFromPrimeCounts(kRange, 2, nullptr, {file_, 0.0});
      ADD_FAILURE() << c.what << ": counted";
    } catch (const CheckpointRefused& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("checkpoint '" + file_ + "' " + c.reason), std::string::npos)
          << c.what << ": " << message;
      EXPECT_NE(message.find("; it is left as it is"), std::string::npos) << message;
    }
    EXPECT_EQ(checkpoint::readWholeFile(file_), c.content) << c.what;
  }
}

// A save that fails part way (the disk full, say) stops the count and ends the run; the file
// keeps the save before.
TEST_F(CountOnlyCheckpoint, AFailedSaveEndsTheRunAndKeepsTheSaveBefore) {
  fs::create_directory(folder_ / "runs");
  const std::string file = (folder_ / "runs" / "count.checkpoint").string();
  std::string lastSeen;
  int calls = 0;
  StopAtFraction neverStops(2.0, [&] {
    if (++calls <= 5) lastSeen = checkpoint::readWholeFile(file).value_or("");
    // The folder moved away: no new file can be made beside the old one.
    if (calls == 5) fs::rename(folder_ / "runs", folder_ / "moved");
  });
  EXPECT_THROW(primeLikeCountFromPrimeCounts(kRange, 2, &neverStops, {file, 0.0}),
               CheckpointNotSaved);
  fs::rename(folder_ / "moved", folder_ / "runs");
  // The first save after the folder appeared fails; a clock coarser than the calls (Windows')
  // may put that save off by a call or so.
  EXPECT_GE(calls, 5);
  EXPECT_NE(lastSeen.find("\ncount " + wholeNumberText(kRange.lastQ) + " "), std::string::npos)
      << lastSeen.substr(0, 200);
  EXPECT_EQ(checkpoint::readWholeFile(file), lastSeen);
}

// The disk fills while the lower end is counted: no periodic save comes (a minute apart), the
// last one, of the counted range, fails. The count is reported all the same, then the failure.
TEST_F(CountOnlyCheckpoint, ACountWhoseLastSaveFailsIsReportedBeforeTheFailure) {
  fs::create_directory(folder_ / "runs");
  const std::string file = (folder_ / "runs" / "count.checkpoint").string();
  bool moved = false;
  // Past the upper end's share (about the first 60 %): its count is saved.
  class MovesTheFolder final : public RunObserver {
   public:
    explicit MovesTheFolder(std::function<void()> move) : move_(std::move(move)) {}
    void progress(WholeNumber handled, WholeNumber total) override {
      if (static_cast<double>(handled) >= 0.85 * static_cast<double>(total)) move_();
    }
    bool stopRequested() override { return false; }

   private:
    std::function<void()> move_;
  } observer([&] {
    if (moved) return;
    fs::rename(folder_ / "runs", folder_ / "moved");
    moved = true;
  });
  std::optional<WholeNumber> reported;
  CheckpointPlace place{file, 60};
  place.report = [&](WholeNumber count) { reported = count; };
  try {
    primeLikeCountFromPrimeCounts(kRange, 2, &observer, place);
    ADD_FAILURE() << "the failed save went untold";
  } catch (const CheckpointNotSaved& error) {
    EXPECT_NE(std::string(error.what())
                  .find("cannot save the checkpoint: cannot create a "
                        "temporary file beside '" +
                        file),
              std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(reported, straightCount());
}

TEST_F(CountOnlyCheckpoint, AFileThatCannotBeWrittenEndsTheRunAtOnce) {
  const std::string nowhere = (folder_ / "missing" / "count.checkpoint").string();
  try {
    primeLikeCountFromPrimeCounts(kRange, 2, nullptr, {nowhere, 60});
    ADD_FAILURE() << "counted";
  } catch (const CheckpointNotSaved& error) {
    EXPECT_NE(std::string(error.what()).find(nowhere), std::string::npos) << error.what();
  }
}

// A count is kept in the file until it is reported (a full disk or a closed pipe may fail the
// report): the next run on the file reports it at once, without counting, and removes the file.
TEST_F(CountOnlyCheckpoint, ACountIsKeptUntilItIsReported) {
  struct ReportFailed {};
  CheckpointPlace failing{file_, 60};
  failing.report = [](WholeNumber) { throw ReportFailed{}; };
  EXPECT_THROW(primeLikeCountFromPrimeCounts(kRange, 2, nullptr, failing), ReportFailed);
  {
    const checkpoint::RangeProgress saved = RangeCheckpoint(file_, kIdentity, 60).progress();
    ASSERT_TRUE(saved.upper && saved.lower);
    EXPECT_EQ(*saved.upper - *saved.lower, straightCount());
    EXPECT_FALSE(saved.running.begun());
  }
  // A run that counted anything would stop at once.
  StopAtFraction stopAtOnce(0.0);
  std::optional<WholeNumber> reported;
  CheckpointPlace place{file_, 60};
  place.report = [&](WholeNumber count) {
    reported = count;
    EXPECT_TRUE(fs::exists(file_));
  };
  EXPECT_EQ(primeLikeCountFromPrimeCounts(kRange, 2, &stopAtOnce, place), straightCount());
  EXPECT_EQ(reported, straightCount());
  EXPECT_FALSE(fs::exists(file_));
}

// After a stop the run says what the file holds: how far the count got, or that it holds none
// of it yet.
TEST_F(CountOnlyCheckpoint, AStopSaysWhatTheFileHolds) {
  const struct {
    double fraction;
    const char* holds;
  } stops[] = {{0.25, "' holds the upper end's count part way, about "},
               {0.85,
                "' holds the count at the range's upper end, and the lower end's part way, "
                "about "}};
  for (const auto& stop : stops) {
    StopAtFraction observer(stop.fraction);
    std::string note;
    CheckpointPlace place{file_, 60};
    place.tellSaved = [&](const std::string& told) { note = told; };
    EXPECT_FALSE(primeLikeCountFromPrimeCounts(kRange, 2, &observer, place));
    EXPECT_EQ(note.rfind("'" + file_ + stop.holds, 0), 0u) << note;
    const int percent = std::stoi(note.substr(note.rfind("about ") + 6));
    EXPECT_GE(percent, static_cast<int>(stop.fraction * 100)) << note;
    EXPECT_LT(percent, 100) << note;
    EXPECT_NE(note.find(" % of the work; the same command goes on from it"), std::string::npos);
    fs::remove(file_);
  }

  // A count shared with other processes keeps no state: the file holds nothing of it.
  TwoMembers team;
  StopAtFraction observer(0.25);
  std::string note;
  CheckpointPlace place{file_, 60};
  place.tellSaved = [&](const std::string& told) { note = told; };
  EXPECT_FALSE(primeLikeCountFromPrimeCounts(kRange, 2, &observer, place, &team));
  EXPECT_EQ(note, "'" + file_ +
                      "' holds no part of the count yet (a count shared with other processes is "
                      "saved only as each of the range's ends is counted); the same command "
                      "begins it again");
}

}  // namespace
}  // namespace series

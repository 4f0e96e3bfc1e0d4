// The checkpoint's file operations: a held file replaced holds the new content and nothing
// beside it, and follows no link nor overwrites a file of a name the user may have; a
// replacement that fails leaves the old file whole; a second holder is refused while the first
// holds the file, through its replacements too; anything but a regular file of a checkpoint's
// size is refused without being read.
#include "checkpoint/file_access.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "test_folder.hpp"

namespace series::checkpoint {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargest = 1000;

// A fresh folder of its own per test, removed at the end.
class FileAccess : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = freshTestFolder("primecheck-file-access-"); }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_))
      found.insert(entry.path().filename().string());
    return found;
  }

 private:
  fs::path folder_;
};

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

TEST_F(FileAccess, ReplacesAFileAndLeavesNothingBeside) {
  const std::string file = path("run.checkpoint");
  {
    HeldFile held(file, kLargest);
    EXPECT_EQ(held.content(), std::nullopt);
    // Made at once, empty, so that no other run can take the name meanwhile.
    EXPECT_EQ(readWholeFile(file), "");
    // A second content shorter than the first: the old one must not show behind it.
    for (const std::string& content :
         {"first\ncontent\n" + std::string(900, 'x'), std::string("second\n")}) {
      held.replace(content);
      EXPECT_EQ(readWholeFile(file), content);
      EXPECT_EQ(names(), std::set<std::string>{"run.checkpoint"});
    }
  }
  {
    HeldFile again(file, kLargest);
    EXPECT_EQ(again.content(), "second\n");
    again.remove();
    EXPECT_FALSE(fs::exists(file));
    again.remove();  // gone already: no error
  }
  // An empty file is no checkpoint yet.
  writeFile(file, "");
  EXPECT_EQ(HeldFile(file, kLargest).content(), std::nullopt);
}

#ifndef _WIN32
// A link, or a file of the user's, where the temporary file was once put (FILE.tmp).
TEST_F(FileAccess, TheTemporaryFileFollowsNoLinkAndOverwritesNoFile) {
  const std::string file = path("ck");
  writeFile(path("victim.txt"), "the user's text\n");
  fs::create_symlink("victim.txt", path("ck.tmp"));
  writeFile(path("ck.new"), "the user's own\n");
  {
    HeldFile held(file, kLargest);
    held.replace("checkpoint\n");
    held.replace("checkpoint again\n");
  }
  EXPECT_EQ(readWholeFile(file), "checkpoint again\n");
  EXPECT_EQ(readWholeFile(path("victim.txt")), "the user's text\n");
  EXPECT_TRUE(fs::is_symlink(path("ck.tmp")));
  EXPECT_EQ(readWholeFile(path("ck.new")), "the user's own\n");
  EXPECT_EQ(names(), (std::set<std::string>{"ck", "ck.new", "ck.tmp", "victim.txt"}));
}
#endif

#ifndef _WIN32
// A process killed while it wrote its new file leaves that file beside the checkpoint; the
// next holder removes it, but not a file that some process holds, nor one of another name.
TEST_F(FileAccess, TheNextHolderRemovesTheNewFileOfASaveCutShort) {
  const std::string file = path("ck");
  writeFile(file, "checkpoint\n");
  const std::vector<std::string> leftovers = {"ck.saving-Ab12cZ", "ck.saving-000000"};
  for (const std::string& name : leftovers) writeFile(path(name), std::string(5000, 'x'));
  const std::set<std::string> others = {"ck.saving-held01", "ck.saving-1234567",
                                        "ck.saving-",       "ck.saving-ab.cd1",
                                        "ck.backup",        "other.saving-Ab12cZ"};
  for (const std::string& name : others) writeFile(path(name), "the user's\n");
  const int held = ::open(path("ck.saving-held01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  {
    HeldFile opened(file, kLargest);
    EXPECT_EQ(opened.content(), "checkpoint\n");
  }
  ::close(held);
  std::set<std::string> expected = others;
  expected.insert("ck");
  EXPECT_EQ(names(), expected);
}
#endif

TEST_F(FileAccess, AFailedReplacementLeavesTheOldFile) {
  // The folder moved away while the file is held: no temporary file can be made beside it (as
  // root too, whom no permission stops).
  fs::create_directory(path("runs"));
  const std::string file = path("runs/run.checkpoint");
  HeldFile held(file, kLargest);
  held.replace("old\n");
  fs::rename(path("runs"), path("moved"));
  try {
    held.replace("new\n");
    ADD_FAILURE() << "replaced";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot create a temporary file beside '" + file),
              std::string::npos)
        << error.what();
  }
  fs::rename(path("moved"), path("runs"));
  EXPECT_EQ(readWholeFile(file), "old\n");
  EXPECT_EQ(fs::directory_iterator(path("runs"))->path().filename(), "run.checkpoint");

  // In a folder that does not exist nothing is made.
  EXPECT_THROW(HeldFile(path("missing/run.checkpoint"), kLargest), FileNotMade);
  EXPECT_FALSE(fs::exists(path("missing")));
}

TEST_F(FileAccess, ASecondHolderIsRefusedWhileTheFirstHoldsTheFile) {
  const std::string file = path("run.checkpoint");
  {
    HeldFile first(file, kLargest);
    EXPECT_THROW(HeldFile(file, kLargest), FileInUse);
    // The lock goes with the content to each new file.
    first.replace("first's\n");
    first.replace("first's again\n");
    try {
      HeldFile second(file, kLargest);
      ADD_FAILURE() << "held twice";
    } catch (const FileInUse& error) {
      EXPECT_STREQ(error.what(), "in use by another run");
    }
    EXPECT_EQ(readWholeFile(file), "first's again\n");
  }
  EXPECT_EQ(HeldFile(file, kLargest).content(), "first's again\n");
}

TEST_F(FileAccess, AnythingButARegularFileOfACheckpointsSizeIsRefused) {
  writeFile(path("large"), std::string(kLargest + 1, 'x'));
  fs::create_directory(path("folder"));
  std::vector<std::string> unfit = {path("large"), path("folder")};
#ifndef _WIN32
  // A FIFO no one writes to would keep the opening waiting; devices would be read for ever.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  unfit.insert(unfit.end(), {path("fifo"), "/dev/zero", "/dev/full", "/dev/null"});
  // A link to nothing, which opening finds missing and making finds there.
  fs::create_symlink("missing", path("dangling"));
  unfit.push_back(path("dangling"));
  // A link to a file, empty or not: the saves would replace the link, not write the file, and
  // the end of the run would remove it.
  writeFile(path("empty"), "");
  writeFile(path("kept"), "the user's text\n");
  fs::create_symlink("empty", path("to-empty"));
  fs::create_symlink("kept", path("to-kept"));
  unfit.insert(unfit.end(), {path("to-empty"), path("to-kept")});
#endif
  for (const std::string& file : unfit) {
    EXPECT_THROW(HeldFile(file, kLargest), FileUnfit) << file;
  }
#ifndef _WIN32
  try {
    HeldFile held(path("to-empty"), kLargest);
  } catch (const FileUnfit& error) {
    EXPECT_STREQ(error.what(), "a symbolic link");
  }
  EXPECT_TRUE(fs::is_symlink(path("to-empty")));
  EXPECT_TRUE(fs::is_symlink(path("to-kept")));
  EXPECT_EQ(readWholeFile(path("kept")), "the user's text\n");
#endif
  EXPECT_EQ(fs::file_size(path("large")), kLargest + 1);
  EXPECT_TRUE(fs::is_directory(path("folder")));
  writeFile(path("largest"), std::string(kLargest, 'x'));
  EXPECT_EQ(HeldFile(path("largest"), kLargest).content(), std::string(kLargest, 'x'));
}

}  // namespace
}  // namespace series::checkpoint

// The checkpoint's file operations: a replaced file holds the new content and nothing beside
// it; a replacement that fails leaves the old file whole; reading and removing a missing file.
#include "checkpoint/file_access.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_folder.hpp"

namespace series::checkpoint {
namespace {

namespace fs = std::filesystem;

// A fresh folder of its own per test, removed at the end.
class FileAccess : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = freshTestFolder("primecheck-file-access-"); }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

 private:
  fs::path folder_;
};

TEST_F(FileAccess, ReplacesAFileAndLeavesNothingBeside) {
  const std::string file = path("run.checkpoint");
  EXPECT_EQ(readWholeFile(file), std::nullopt);
  // A second content shorter than the first: the old one must not show behind it.
  const std::string contents[] = {"first\ncontent\n" + std::string(100000, 'x'), "second\n", ""};
  for (const std::string& content : contents) {
    replaceFile(file, content);
    EXPECT_EQ(readWholeFile(file), content);
    EXPECT_FALSE(fs::exists(temporaryPathFor(file)));
  }
  removeFile(file);
  EXPECT_FALSE(fs::exists(file));
  removeFile(file);  // gone already: no error
}

TEST_F(FileAccess, AFailedReplacementLeavesTheOldFile) {
  const std::string file = path("run.checkpoint");
  replaceFile(file, "old\n");
  // The temporary file cannot be made where a folder stands (as root too, whom no permission
  // stops).
  fs::create_directory(temporaryPathFor(file));
  try {
    replaceFile(file, "new\n");
    ADD_FAILURE() << "replaced";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot create '" + temporaryPathFor(file) + "'"),
              std::string::npos)
        << error.what();
  }
  EXPECT_EQ(readWholeFile(file), "old\n");
  EXPECT_TRUE(fs::is_directory(temporaryPathFor(file)));

  // In a folder that does not exist nothing is made.
  const std::string nowhere = path("missing/run.checkpoint");
  EXPECT_THROW(replaceFile(nowhere, "new\n"), FileError);
  EXPECT_FALSE(fs::exists(path("missing")));
}

}  // namespace
}  // namespace series::checkpoint

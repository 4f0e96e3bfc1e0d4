// A fresh, empty folder of the running test's own under the system's temporary folder: the
// checkpoint tests write real files and must not see each other's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace series {

inline std::filesystem::path freshTestFolder(const std::string& prefix) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace series

#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testsupport {

// A folder for the running test alone: <temp>/<prefix>_<pid>_<test name>,
// emptied of anything an earlier run left there, and created unless
// `create` is false (for tests of what happens when it is missing).
inline std::filesystem::path FreshTestFolder(const std::string& prefix, bool create = true) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (prefix + "_" + std::to_string(::getpid()) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  if (create) std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace testsupport

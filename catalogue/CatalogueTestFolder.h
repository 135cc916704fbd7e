#pragma once

// Test helper: a fresh folder under the system's temporary folder, removed
// with everything in it when the object goes away.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace catalogue {

class CatalogueTestFolder {
 public:
  CatalogueTestFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "catalogue_test_" + std::to_string(::getpid()) + "_" +
                       test->test_suite_name() + "_" + test->name();
    for (char& c : name)
      if (c == '/') c = '_';  // parameterised tests are named "Suite/Test/0"
    root_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~CatalogueTestFolder() { std::filesystem::remove_all(root_); }
  CatalogueTestFolder(const CatalogueTestFolder&) = delete;
  CatalogueTestFolder& operator=(const CatalogueTestFolder&) = delete;

  // The folder's path, without a trailing '/'.
  std::string Path() const { return root_.string(); }

  // Writes `contents` byte for byte to `relative` (creating its folders)
  // and returns the file's path.
  std::string Write(const std::string& relative, const std::string& contents) const {
    const std::filesystem::path file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file.string();
  }

 private:
  std::filesystem::path root_;
};

}  // namespace catalogue

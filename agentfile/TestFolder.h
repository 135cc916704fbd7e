#pragma once

// A scratch folder for the tests, removed with everything in it at the end.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace agentfile::testing {

class TestFolder {
 public:
  // Creates an empty folder whose name holds `label` and the process id.
  explicit TestFolder(const std::string& label)
      : root_(std::filesystem::temp_directory_path() /
              ("agentfile_" + label + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // The folder's path, or the path of `name` inside it.
  std::string Path(const std::string& name = "") const {
    return name.empty() ? root_.string() : (root_ / name).string();
  }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  void MakeFolder(const std::string& name) const { std::filesystem::create_directories(Path(name)); }

  // The bytes of `name`; empty when it does not exist.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Every file and folder below the folder, as paths relative to it.
  std::set<std::string> Contents() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
      names.insert(std::filesystem::relative(entry.path(), root_).string());
    return names;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace agentfile::testing

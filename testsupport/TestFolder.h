#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace testsupport {

// A folder of the running test alone, removed with everything in it when the
// object goes away, or when the process that made it ends through exit()
// before that (as a death test's child does):
// <temp>/zoetrians_<label>_<pid>_<n>_<suite>_<test> (n counts the folders
// this process made), so that tests run in parallel (ctest -j, or several
// test programs at once) and folders of one test never share a file.
// Anything an earlier run left under the same name is removed first. Outside a running test the suite and
// test parts read "none". Not copyable; paths handed out stay valid as long as the object.
class TestFolder {
 public:
  // Creates the folder; with `create` false only the name is taken (for
  // tests of what happens when a folder is missing).
  explicit TestFolder(const std::string& label = "test", bool create = true);
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // The folder, or `relative` inside it.
  const std::filesystem::path& path() const { return root_; }
  std::filesystem::path path(const std::string& relative) const { return root_ / relative; }
  // The same as strings, without a trailing '/'.
  std::string Path() const { return root_.string(); }
  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

  // Writes `bytes` byte for byte to `relative` (creating its folders) and
  // returns the file's path.
  std::string Write(const std::string& relative, std::string_view bytes) const;
  // The bytes of `relative`; empty when it cannot be read.
  std::string Read(const std::string& relative) const;
  // Creates the folder `relative` (and its parents); returns its path.
  std::string MakeFolder(const std::string& relative) const;
  // Every file and folder below the folder, as paths relative to it with
  // '/' between folders (on Windows too).
  std::set<std::string> Contents() const;

 private:
  std::filesystem::path root_;
};

}  // namespace testsupport

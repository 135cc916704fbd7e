/*
 * Tests ReadRegularFile against a table of cases, each a path, a limit and the expected result
 * with its content or reason. Cases for a symbolic link, /proc, a FIFO and a device are added only
 * off Windows. Each case is then read and checked in turn.
 */
#include "platform/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <filesystem>
#include <fstream>

#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace fs = std::filesystem;
using platform::FileRead;

namespace {

TEST(RegularFileTest, ReadsRegularFilesAndRefusesEverythingElseAtOnce) {
  const testsupport::TestFolder scratch("regular_file_test");
  const fs::path& folder = scratch.path();
  std::ofstream(folder / "plain", std::ios::binary) << "0123456789";
  fs::create_directory(folder / "folder");
  { std::ofstream sparse(folder / "sparse", std::ios::binary); }
  // Nothing is written, yet the file's size is 1 GiB. Its size alone exceeds the 32 MiB limit, so
  // it must be refused by the size check without reading a gigabyte.
  fs::resize_file(folder / "sparse", 1ull << 30);

  struct Case {
    std::string path;
    std::size_t limit;
    FileRead result;
    std::string content;  // kRead
    std::string reason;   // otherwise
  };
  // The folder's reason is the system's text for EISDIR, which passes through strerror. Anything
  // else that is not a regular file gives EINVAL, worded "not a regular file".
  std::vector<Case> cases = {
      {(folder / "plain").string(), 10, FileRead::kRead, "0123456789", ""},
      {(folder / "plain").string(), 9, FileRead::kTooLarge, "", "larger than 9 bytes"},
      {(folder / "sparse").string(), 32u << 20, FileRead::kTooLarge, "", "larger than 32 MiB"},
      {(folder / "missing").string(), 100, FileRead::kCannotOpen, "", "No such file or directory"},
      {(folder / "folder").string(), 100, FileRead::kCannotOpen, "", "Is a directory"},
  };
  // Links, FIFOs, devices and /proc are POSIX's (and symbolic links need a
  // right that the tests lack on Windows).
  if (!testsupport::kOnWindows) {
    fs::create_symlink(folder / "plain", folder / "link");
    ASSERT_EQ(::mkfifo((folder / "fifo").string().c_str(), 0600), 0);  // no writer: a blocking open hangs
    const std::vector<Case> posix = {
        {(folder / "link").string(), 100, FileRead::kRead, "0123456789", ""},
        // A file whose size says 0 but whose reads go on: counted while read.
        {"/proc/self/maps", 16, FileRead::kTooLarge, "", "larger than 16 bytes"},
        {(folder / "fifo").string(), 100, FileRead::kCannotOpen, "", "not a regular file"},
        {"/dev/zero", 100, FileRead::kCannotOpen, "", "not a regular file"},
    };
    cases.insert(cases.end(), posix.begin(), posix.end());
  }
  for (const Case& c : cases) {
    std::string content, reason;
    // Each expectation prints the path, so a failure names its case.
    EXPECT_EQ(platform::ReadRegularFile(c.path, c.limit, content, reason), c.result) << c.path;
    if (c.result == FileRead::kRead) {
      EXPECT_EQ(content, c.content) << c.path;
    } else {
      EXPECT_EQ(reason, c.reason) << c.path;
    }
  }
}

}  // namespace

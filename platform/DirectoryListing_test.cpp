/*
 * Checks ListDirectory in a fresh scratch folder for each test: which names a pattern keeps, their
 * byte order and directory flag, and how it fails.
 */
#include "platform/DirectoryListing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace fs = std::filesystem;

namespace {

class DirectoryListingTest : public ::testing::Test {
 protected:
  void SetUp() override { root = scratch.path(); }
  // Creates a one-byte file of that name in the scratch folder.
  void Touch(const std::string& name) { std::ofstream(root / name) << "x"; }

  testsupport::TestFolder scratch{"listing_test"};
  fs::path root;
};

std::vector<std::string> Names(const std::vector<platform::DirectoryEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  return names;
}

TEST_F(DirectoryListingTest, MatchesPatternCaseSensitiveAndSortsByBytes) {
  if (testsupport::kOnWindows) GTEST_SKIP() << "Windows matches names without regard to case, as its own listing does";
  // "c.CATALOGUE" must be left out because letter case counts, and "notes.txt" has another ending.
  for (const char* name : {"b.catalogue", "a.catalogue", "Z.catalogue", "\xC3\xA9.catalogue", "c.CATALOGUE",
                           "notes.txt", ".catalogue"})
    Touch(name);
  fs::create_directory(root / "dir.catalogue");
  std::vector<platform::DirectoryEntry> entries;
  // A folder given with a trailing '/' must be accepted as well.
  ASSERT_TRUE(platform::ListDirectory(root.string() + "/", "*.catalogue", entries));
  // Bytes decide the order: '.' before 'Z' before the lower-case letters, and the name whose first
  // byte is 0xC3 last, as bytes compare unsigned.
  EXPECT_EQ(Names(entries), (std::vector<std::string>{".catalogue", "Z.catalogue", "a.catalogue",
                                                      "b.catalogue", "dir.catalogue", "\xC3\xA9.catalogue"}));
  // Index 4 is "dir.catalogue", the one sub-directory; index 0 is the hidden plain file.
  EXPECT_TRUE(entries[4].isDirectory);
  EXPECT_FALSE(entries[0].isDirectory);
}

TEST_F(DirectoryListingTest, FailsWhenNothingMatchesOrDirectoryIsMissing) {
  Touch("a.txt");
  std::vector<platform::DirectoryEntry> entries;
  // No name matches, so the call fails even though the folder exists and holds a file.
  EXPECT_FALSE(platform::ListDirectory(root.string(), "*.catalogue", entries));
  // A missing folder fails the same way and leaves entries empty.
  EXPECT_FALSE(platform::ListDirectory((root / "missing").string(), "*", entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_TRUE(platform::ListDirectory(root.string(), "*", entries));
  EXPECT_EQ(Names(entries), std::vector<std::string>{"a.txt"});
}

}  // namespace

#include "platform/FileReplacement.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(FileReplacementTest, ReplacesTheTargetAndLeavesNothingElse) {
  testsupport::TestFolder folder;
  const std::string target = folder.Write("out.bin", "old contents, longer than the new");
  std::string reason;
  ASSERT_TRUE(ReplaceFile(target, "new", reason)) << reason;
  EXPECT_EQ(folder.Read("out.bin"), "new");
  EXPECT_EQ(folder.Contents(), (std::set<std::string>{"out.bin"}));
  ASSERT_TRUE(ReplaceFile(folder.Path("fresh.bin"), std::string(100000, 'x'), reason)) << reason;
  EXPECT_EQ(folder.Read("fresh.bin"), std::string(100000, 'x'));
}

TEST(FileReplacementTest, PlantedLinksAreNeverFollowed) {
  // Another user who can write to the folder links every name a writer
  // might use to a file of ours; the file must stay as it is.
  if (testsupport::kOnWindows) GTEST_SKIP() << "symbolic links need a right that the tests lack on Windows";
  testsupport::TestFolder folder;
  const std::string victim = folder.Write("private/secret", "mine");
  for (const char* planted : {"out.syntax.tmp", ".out.syntax.tmp", "out.syntax"})
    fs::create_symlink(victim, folder.path(planted));
  std::string reason;
  ASSERT_TRUE(ReplaceFile(folder.Path("out.syntax"), "compiled", reason)) << reason;
  EXPECT_EQ(folder.Read("private/secret"), "mine");
  EXPECT_FALSE(fs::is_symlink(folder.path("out.syntax")));  // the link itself was replaced
  EXPECT_EQ(folder.Read("out.syntax"), "compiled");
}

TEST(FileReplacementTest, EveryFailureKeepsTheTargetAndRemovesTheTemporaryFile) {
  testsupport::TestFolder folder;
  const std::string target = folder.Write("out.bin", "old");
  folder.MakeFolder("folder.bin");
#ifndef _WIN32
  // A write beyond the file size limit, in a child of its own: the limit
  // and the ignored signal stay there. (Windows has no file size limit.)
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    std::string reason;
    const bool refused = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
                         !ReplaceFile(target, std::string(5000, 'x'), reason) && reason == std::strerror(EFBIG);
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(folder.Read("out.bin"), "old");
#endif

  const struct {
    std::string target;
    std::string reason;
  } cases[] = {
      {folder.Path("folder.bin"), std::strerror(EISDIR)},          // the rename fails
      {folder.Path("missing/out.bin"), std::strerror(ENOENT)},     // no temporary file at all
      // (Windows reports a path through a file as not found.)
      {folder.Path("out.bin/x"), std::strerror(testsupport::kOnWindows ? ENOENT : ENOTDIR)},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_FALSE(ReplaceFile(c.target, "new", reason)) << c.target;
    EXPECT_EQ(reason, c.reason) << c.target;
  }
  EXPECT_EQ(folder.Contents(), (std::set<std::string>{"out.bin", "folder.bin"}));
  EXPECT_EQ(folder.Read("out.bin"), "old");
}

TEST(FileReplacementTest, ADestroyedReplacementThatWasNeverCommittedLeavesNothing) {
  testsupport::TestFolder folder;
  {
    FileReplacement file;
    std::string reason;
    ASSERT_TRUE(file.Begin(folder.Path("out.bin"), reason)) << reason;
    EXPECT_TRUE(file.Write("half"));
  }
  EXPECT_TRUE(folder.Contents().empty());
}

TEST(FileReplacementTest, SameFileSeesThroughLinksAndOtherNames) {
  testsupport::TestFolder folder;
  const std::string table = folder.Write("table.txt", "x");
  const std::string other = folder.Write("other.txt", "x");
  // (Symbolic links need a right that the tests lack on Windows.)
  const bool linked = !testsupport::kOnWindows;
  if (linked) fs::create_symlink(table, folder.path("link.txt"));
  fs::create_hard_link(table, folder.path("hard.txt"));
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {table, table, true},
      {table, folder.Path("./table.txt"), true},
      {table, folder.Path("link.txt"), linked},
      {table, folder.Path("hard.txt"), true},
      {table, other, false},
      {table, folder.Path("missing.txt"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
}  // namespace platform

#include "agentfile/DecompilePaths.h"

#include <gtest/gtest.h>

#include "testsupport/Programs.h"

namespace agentfile {
namespace {

TEST(DecompilePathsTest, BuildsTheFourTextsFromTheArguments) {
  struct Case {
    std::vector<std::string> arguments;
    std::string outputDirectory, basePath, scriptFile;
  };
  // Linux: '/' separates folders, a colon is an ordinary character.
  const std::vector<Case> posix = {
      {{"/agents/pets.agents", "out"}, "out/", "out/pets", "out/pets.ps"},
      {{"pets.agents"}, "", "pets", "pets.ps"},
      {{"pets.agents", ""}, "", "pets", "pets.ps"},  // empty: the current directory
      {{"a/b.c/pets", "o/"}, "o/", "o/pets", "o/pets.ps"},
      {{"x.tar.agents", "D:"}, "D:/", "D:/x.tar", "D:/x.tar.ps"},
      {{"p.agents", "out", "s/my.ps"}, "out/", "out/p", "s/my.ps"},
      {{".agents", "/"}, "/", "/", "/.ps"},
      {{"C:\\agents\\pets.agents", "out"}, "out/", "out/C:\\agents\\pets", "out/C:\\agents\\pets.ps"},
  };
  // Windows: the backslash separates folders, a colon ends an output
  // directory (a drive) too, and '/' is an ordinary character of the rules.
  const std::vector<Case> windows = {
      {{"C:\\agents\\pets.agents", "out"}, "out\\", "out\\pets", "out\\pets.ps"},
      {{"pets.agents"}, "", "pets", "pets.ps"},
      {{"pets.agents", ""}, "", "pets", "pets.ps"},
      {{"a\\b.c\\pets", "o\\"}, "o\\", "o\\pets", "o\\pets.ps"},
      {{"x.tar.agents", "D:"}, "D:", "D:x.tar", "D:x.tar.ps"},
      {{"p.agents", "out", "s\\my.ps"}, "out\\", "out\\p", "s\\my.ps"},
      {{".agents", "\\"}, "\\", "\\", "\\.ps"},
      {{"a/b/pets.agents", "o/x"}, "o/x\\", "o/x\\a/b/pets", "o/x\\a/b/pets.ps"},
  };
  for (const Case& c : testsupport::kOnWindows ? windows : posix) {
    const DecompilePaths paths = DecompilePaths::FromArguments(c.arguments);
    EXPECT_EQ(paths.agentFile, c.arguments[0]);
    EXPECT_EQ(paths.outputDirectory, c.outputDirectory) << c.arguments[0];
    EXPECT_EQ(paths.basePath, c.basePath) << c.arguments[0];
    EXPECT_EQ(paths.scriptFile, c.scriptFile) << c.arguments[0];
  }
}

// `path` with each '/' turned into the system's separator.
std::string Native(std::string path) {
  for (char& c : path)
    if (c == '/') c = kSeparator;
  return path;
}

TEST(DecompilePathsTest, NamesExtractedFiles) {
  const DecompilePaths paths = DecompilePaths::FromArguments({Native("in/pets.agents"), "out"});
  EXPECT_EQ(paths.FileBlockPath("a.txt"), Native("out/a.txt"));
  EXPECT_EQ(paths.ScriptTagPath("Pet", "Script 3"), Native("out/pets_Pet-3.cos"));
  EXPECT_EQ(paths.ScriptTagPath("Pet", "SCRIPT 10 x"), Native("out/pets_Pet-10 x.cos"));
  EXPECT_EQ(paths.ScriptTagPath("Pet", "Script "), Native("out/pets_Pet-.cos"));
}

TEST(DecompilePathsTest, RefusesNamesThatLeaveTheOutputDirectory) {
  for (const char* inside : {"a.txt", "sub/a", "..a", "a..", "./a", "a//b", "a/./b"})
    EXPECT_TRUE(StaysInside(inside)) << inside;
  for (const char* outside : {"..", "../a", "a/..", "a/../b", "/abs", "/", "a/b/../../..//c"})
    EXPECT_FALSE(StaysInside(outside)) << outside;
  // Windows takes both slashes as separators, reads "C:x" as a name on drive
  // C (and "a:b" as a stream of file a), and drops trailing dots and blanks
  // of a name, so that "..." or ". ." can mean "..". Elsewhere these are
  // ordinary names.
  for (const char* onlyPosix : {"...", ". .", ".. ", "a\\..\\..\\b", "\\abs", "C:x", "a:b", "sub/.. ./x"})
    EXPECT_EQ(StaysInside(onlyPosix), !testsupport::kOnWindows) << onlyPosix;
  for (const char* inside : {"a\\b", "a. b", ". a", "a.b.", "."}) EXPECT_TRUE(StaysInside(inside)) << inside;

  const DecompilePaths paths = DecompilePaths::FromArguments({"pets.agents", "out"});
  EXPECT_FALSE(paths.FileBlockStaysInside("../x"));
  EXPECT_FALSE(paths.FileBlockStaysInside("/etc/x"));
  EXPECT_TRUE(paths.ScriptTagStaysInside("Pet", "Script 1"));
  EXPECT_TRUE(paths.ScriptTagStaysInside("..", "Script 1"));  // "pets_..-1.cos"
  EXPECT_FALSE(paths.ScriptTagStaysInside("a/../..", "Script 1"));
  EXPECT_FALSE(paths.ScriptTagStaysInside("Pet", "Script /../../x"));
}

}  // namespace
}  // namespace agentfile

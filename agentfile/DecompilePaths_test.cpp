#include "agentfile/DecompilePaths.h"

#include <gtest/gtest.h>

namespace agentfile {
namespace {

TEST(DecompilePathsTest, BuildsTheFourTextsFromTheArguments) {
  struct Case {
    std::vector<std::string> arguments;
    std::string outputDirectory, basePath, scriptFile;
  };
  const Case cases[] = {
      {{"/agents/pets.agents", "out"}, "out/", "out/pets", "out/pets.ps"},
      {{"pets.agents"}, "", "pets", "pets.ps"},
      {{"pets.agents", ""}, "", "pets", "pets.ps"},  // empty: the current directory
      {{"a/b.c/pets", "o/"}, "o/", "o/pets", "o/pets.ps"},
      {{"x.tar.agents", "D:"}, "D:/", "D:/x.tar", "D:/x.tar.ps"},
      {{"p.agents", "out", "s/my.ps"}, "out/", "out/p", "s/my.ps"},
      {{".agents", "/"}, "/", "/", "/.ps"},
      {{"C:\\agents\\pets.agents", "out"}, "out/", "out/C:\\agents\\pets", "out/C:\\agents\\pets.ps"},
  };
  for (const Case& c : cases) {
    const DecompilePaths paths = DecompilePaths::FromArguments(c.arguments);
    EXPECT_EQ(paths.agentFile, c.arguments[0]);
    EXPECT_EQ(paths.outputDirectory, c.outputDirectory) << c.arguments[0];
    EXPECT_EQ(paths.basePath, c.basePath) << c.arguments[0];
    EXPECT_EQ(paths.scriptFile, c.scriptFile) << c.arguments[0];
  }
}

TEST(DecompilePathsTest, NamesExtractedFiles) {
  const DecompilePaths paths = DecompilePaths::FromArguments({"in/pets.agents", "out"});
  EXPECT_EQ(paths.FileBlockPath("a.txt"), "out/a.txt");
  EXPECT_EQ(paths.ScriptTagPath("Pet", "Script 3"), "out/pets_Pet-3.cos");
  EXPECT_EQ(paths.ScriptTagPath("Pet", "SCRIPT 10 x"), "out/pets_Pet-10 x.cos");
  EXPECT_EQ(paths.ScriptTagPath("Pet", "Script "), "out/pets_Pet-.cos");
}

TEST(DecompilePathsTest, RefusesNamesThatLeaveTheOutputDirectory) {
  for (const char* inside : {"a.txt", "sub/a", "..a", "a..", "...", "./a", "a//b", "a/./b"})
    EXPECT_TRUE(StaysInside(inside)) << inside;
  for (const char* outside : {"..", "../a", "a/..", "a/../b", "/abs", "/", "a/b/../../..//c"})
    EXPECT_FALSE(StaysInside(outside)) << outside;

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

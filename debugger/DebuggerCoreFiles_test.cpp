// Placements in the settings store and the profile file, without windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "debugger/ProfileFile.h"
#include "debugger/WindowPlacement.h"
#include "platform/RegistryStore.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace debugger {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The four fields the test leaves unset print as -1, so the text reads flags, showCmd, those four,
// then left, top, right and bottom.
TEST(WindowPlacementText, FormatsTenNumbersAndReadsOnlyCompleteTexts) {
  WindowPlacement p;
  p.flags = 2;
  p.showCmd = 3;
  p.left = -10;
  p.top = 20;
  p.right = 630;
  p.bottom = 500;
  EXPECT_EQ(FormatPlacement(p), "2,3,-1,-1,-1,-1,-10,20,630,500");

  const struct {
    const char* text;
    bool read;
  } cases[] = {
      {"0,1,-1,-1,-1,-1,10,20,300,400", true},
      {"0,1,-1,-1,-1,-1,10,20,300", false},  // nine numbers
      {"", false},
      {"0,1,-1,-1,-1,-1,10,20,300,x", false},
      {"0,1,-1,-1,-1,-1,10,20,300,400,77", true},  // what follows the tenth is not read
  };
  for (const auto& c : cases) {
    WindowPlacement read;
    // 555 is a sentinel: a failed parse must leave the target untouched, and a successful one must
    // store the seventh number, 10.
    read.left = 555;
    EXPECT_EQ(ParsePlacement(c.text, read), c.read) << c.text;
    EXPECT_EQ(read.left, c.read ? 10 : 555) << c.text;
  }
}

TEST(WindowPlacementText, LivesInTheWindowsSectionOfTheDebuggersKey) {
  const testsupport::TestFolder test("debugger_core");
  const fs::path& folder = test.path();
  // The variable points the settings store at the test's own folder, so a read made before any
  // write finds nothing.
  setenv("ZOETRIANS_REGISTRY", folder.string().c_str(), 1);
  std::string error, value;
  EXPECT_FALSE(ReadProfileString(kWindowsSection, kMainEntry, value));
  ASSERT_TRUE(WriteProfileString(kWindowsSection, kMainEntry, "0,1,-1,-1,-1,-1,1,2,3,4", error)) << error;
  // Reading back through the platform store, rather than ReadProfileString, shows where the entry
  // really lands: under the Windows subkey, named Main.
  ASSERT_TRUE(platform::ReadRegistryString(
      platform::Hive::kCurrentUser, "Software\\Vantrel Technology\\VESKDebugger\\Windows", "Main", value));
  EXPECT_EQ(value, "0,1,-1,-1,-1,-1,1,2,3,4");
}

TEST(ProfileFileWriting, WritesCrLfLinesReplacingAnEarlierFile) {
  if (testsupport::kOnWindows) GTEST_SKIP() << "the profile file is the debugger's, a Linux program: its paths are Linux's";
  const testsupport::TestFolder test("debugger_core");
  const fs::path& folder = test.path();
  const fs::path file = folder / "Agent Profile Data.csv";
  // The earlier content is longer than the new profile, so any leftover bytes would show that the
  // file was not truncated.
  std::ofstream(file) << "an earlier, longer profile that must not survive\n";
  const ProfileFileResult result =
      WriteProfileFile("script,runs\n2 13 5000 9,12\n", folder.string(), (folder / "spare").string());
  ASSERT_TRUE(result.written) << result.error;
  EXPECT_FALSE(result.fallback);
  EXPECT_EQ(result.path, file.string());
  // Each LF written becomes CR LF; binary reading keeps the CR visible.
  EXPECT_EQ(ReadBytes(file), "script,runs\r\n2 13 5000 9,12\r\n");
}

TEST(ProfileFileWriting, FallsBackWhenTheProgramFolderCannotBeWrittenAndNamesBothFailures) {
  if (testsupport::kOnWindows) GTEST_SKIP() << "the profile file is the debugger's, a Linux program: its paths are Linux's";
  const testsupport::TestFolder test("debugger_core");
  const fs::path& folder = test.path();
  // A file where the program folder should be: nothing can be created in it.
  const fs::path notAFolder = folder / "bin";
  // A plain file named bin makes creating anything inside it fail with the system's "Not a
  // directory" error.
  std::ofstream(notAFolder) << "x";
  // share/zoetrians does not exist yet, so a successful write here means WriteProfileFile creates
  // the missing fallback folders.
  const fs::path fallback = folder / "share" / "zoetrians";
  ProfileFileResult result = WriteProfileFile("a\n", notAFolder.string(), fallback.string());
  ASSERT_TRUE(result.written) << result.error;
  EXPECT_TRUE(result.fallback);
  EXPECT_EQ(result.path, (fallback / "Agent Profile Data.csv").string());
  EXPECT_EQ(ReadBytes(result.path), "a\r\n");

  // Now the fallback also lies under the plain file, so both attempts fail. The error names the
  // program-folder path with the system message, then "nor" and the fallback path.
  result = WriteProfileFile("a\n", notAFolder.string(), (notAFolder / "share").string());
  EXPECT_FALSE(result.written);
  EXPECT_NE(result.error.find(notAFolder.string() + "/Agent Profile Data.csv: Not a directory"),
            std::string::npos)
      << result.error;
  EXPECT_NE(result.error.find("nor " + notAFolder.string() + "/share/Agent Profile Data.csv"),
            std::string::npos)
      << result.error;
}

TEST(ProfileFileWriting, FallbackFolderFollowsXdgDataHome) {
  // XDG_DATA_HOME, when set, decides the folder. Once it is unset, the folder comes from HOME plus
  // .local/share.
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(ProfileFallbackFolder(), "/data/home/zoetrians");
  unsetenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  const std::string savedHome = home ? home : "";
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(ProfileFallbackFolder(), "/home/someone/.local/share/zoetrians");
  // HOME is put back so that later tests see their own home folder.
  setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace debugger

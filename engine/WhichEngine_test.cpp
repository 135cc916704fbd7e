/*
 * Tests WhichEngine against a registry folder of the test's own. It checks a stored game and its
 * main directory, settings at and just past the buffer size, and a missing or unusable default
 * game that ends the process with its report on standard error.
 */
#include "engine/WhichEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/MessageReporter.h"
#include "engine/testing/EngineTest.h"
#include "platform/RegistryStore.h"

namespace engine {

using platform::Hive;

namespace {

class WhichEngineTest : public testing::EngineTest {
 protected:
  // The reporter is reset before the base teardown, so a capturing lambda that refers to a test's
  // locals is not kept past that test.
  void TearDown() override {
    SetMessageReporter(nullptr);
    EngineTest::TearDown();
  }
  void Write(Hive hive, const std::string& key, const std::string& name, const std::string& value) {
    std::string error;
    // An ASSERT in a void helper returns only from the helper; the test goes on, and a failed
    // write shows up as later mismatches.
    ASSERT_TRUE(platform::WriteRegistryString(hive, key, name, value, error)) << error;
  }
};

TEST_F(WhichEngineTest, ReadsTheDefaultGameAndItsSettings) {
  Write(Hive::kCurrentUser, WhichEngine::kEngineKey, "Default Game", "Sample World");
  Write(Hive::kLocalMachine, "Software\\Vantrel Technology\\Sample World", "Main Directory", "/games/sample");
  WhichEngine which;
  EXPECT_EQ(which.GameName(), "Sample World");
  // No separator is added: the file name is glued to the last folder name.
  EXPECT_EQ(which.MainDirectory() + "vesk.syntax", "/games/samplevesk.syntax");
}

TEST_F(WhichEngineTest, MissingSettingIsReportedAndReadsEmpty) {
  Write(Hive::kCurrentUser, WhichEngine::kEngineKey, "Default Game", "G");
  // 260 characters need 261 bytes with the zero, one more than the buffer holds; 259 characters
  // fill it exactly.
  Write(Hive::kLocalMachine, "Software\\Vantrel Technology\\G", "Long", std::string(260, 'd'));
  Write(Hive::kLocalMachine, "Software\\Vantrel Technology\\G", "Fits", std::string(259, 'd'));
  std::vector<std::string> reports;
  SetMessageReporter(
      [&](const std::string& caption, const std::string& text) { reports.push_back(caption + "|" + text); });
  WhichEngine which;
  EXPECT_EQ(which.GetStringKey("Fits"), std::string(259, 'd'));
  EXPECT_EQ(which.GetStringKey("Main Directory"), "");
  EXPECT_EQ(which.GetStringKey("Long"), "");  // does not fit the 260-byte buffer
  // There are two reports: the missing "Main Directory" and the too-long "Long". "Fits" reports
  // nothing.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0],
            "WhichEngine::GetStringKey|Expected registry key not found.  Check you have a correct "
            "registry entry for\nHKEY_LOCAL_MACHINE\\Software\\Vantrel Technology\\G\\Main Directory");
}

TEST_F(WhichEngineTest, MissingDefaultGameEndsTheProcessWithTheMessage) {
  // No reporter is set, so the default writes the caption, a line end, the text and a line end to
  // standard error, which the matcher checks.
  const std::string expected =
      "WhichEngine::WhichEngine\n"
      "Default game name not found.  Check you have a correct registry entry for\n"
      "HKEY_CURRENT_USER\\Software\\Vantrel Technology\\Zoetrians Engine\\Default Game\n"
      "Running the appropriate game will set this for you.\n";
  struct Case {
    const char* what;
    const char* fileContent;  // user.reg; nullptr: no file at all
  } cases[] = {
      {"no file", nullptr},
      {"empty string",
       "[HKEY_CURRENT_USER\\Software\\Vantrel Technology\\Zoetrians Engine]\n\"Default Game\"=\"\"\n"},
      {"not a string",
       "[HKEY_CURRENT_USER\\Software\\Vantrel Technology\\Zoetrians Engine]\n"
       "\"Default Game\"=dword:00000001\n"},
  };
  for (const Case& c : cases) {
    // Each case starts with no registry folder, and the "no file" case leaves it absent.
    std::filesystem::remove_all(registry);
    if (c.fileContent) {
      std::filesystem::create_directories(registry);
      std::ofstream(registry / "user.reg") << c.fileContent;
    }
    // EXPECT_EXIT runs the constructor in a child process, so std::exit ends only that child.
    EXPECT_EXIT(WhichEngine(), ::testing::ExitedWithCode(1), ::testing::HasSubstr(expected)) << c.what;
  }
}

}  // namespace

}  // namespace engine

// The plain pieces behind the debugger's additions: the tree's filter, the
// console line, the profile table, the inspector's texts and the recent
// engines.
#include <gtest/gtest.h>

#include <cstdlib>

#include "debugger/AgentFilter.h"
#include "debugger/ConsoleSession.h"
#include "debugger/ProfileTable.h"
#include "debugger/RecentEngines.h"
#include "debugger/ScriptedEngine.h"
#include "debugger/WatchTexts.h"
#include "testsupport/TestFolder.h"

namespace debugger {
namespace {

// A filter is either one bare number, read as an agent id, or classifier fields where "*" and 0
// both match anything. Missing trailing fields also match anything, so "2 13" acts as "2 13 *".
// Blank text matches every agent.
TEST(AgentFilterTest, ReadsAnIdOrAClassifierPatternAndMatchesAsTheEngineEnumerates) {
  const AgentKey critter{2, 13, 5000, 1003}, bird{2, 15, 1000, 1005}, plant{3, 13, 5000, 77};
  const struct {
    const char* text;
    bool critter, bird, plant;
  } cases[] = {
      // clang-format off
      {"", true, true, true},
      {"   ", true, true, true},
      {"1003", true, false, false},
      {" 77 ", false, false, true},
      {"2", false, false, false},         // one number is an id, not a family
      {"2 *", true, true, false},
      {"2 13 *", true, false, false},
      {"2 13", true, false, false},
      {"* 13 *", true, false, true},
      {"0 13 5000", true, false, true},   // 0 is any, as enum reads it
      {"*", true, true, true},
      {"2 15 1000", false, true, false},
      // clang-format on
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<AgentFilter> filter = AgentFilter::Parse(c.text, error);
    ASSERT_TRUE(filter) << c.text << ": " << error;
    EXPECT_EQ(filter->Matches(critter), c.critter) << c.text;
    EXPECT_EQ(filter->Matches(bird), c.bird) << c.text;
    EXPECT_EQ(filter->Matches(plant), c.plant) << c.text;
  }
}

// Each text here must be refused, and the error must include kFilterHelpText so that the accepted
// forms are shown to the user.
TEST(AgentFilterTest, RefusesWhatIsNeitherAnIdNorAPattern) {
  for (const char* text : {"critter", "2 13 5000 1003", "-1", "2 x", "99999999999", "2 1.5", "2,13"}) {
    std::string error;
    EXPECT_FALSE(AgentFilter::Parse(text, error)) << text;
    EXPECT_NE(error.find(kFilterHelpText), std::string::npos) << text << ": " << error;
  }
}

// Each sent line is echoed after "> ", followed by the reply, or by "Execution failed" and the
// failure text. A blank line is neither sent nor kept in history. Older walks back through history
// and stops at the oldest line. Newer walks forward and, past the newest, returns the text that
// was typed when browsing began.
TEST(ConsoleSessionTest, ShowsTheReplyOrTheFailureAndRecallsEarlierLines) {
  ScriptedEngine engine;
  engine.answers["outv 7"] = {true, "7"};
  engine.answers["frob"] = {false, "frob: no such command"};
  ConsoleSession console(engine);
  EXPECT_EQ(console.Run("outv 7"), "> outv 7\n7\n");
  EXPECT_EQ(console.Run("frob"), "> frob\nExecution failed\nfrob: no such command\n");
  EXPECT_EQ(console.Run("  "), "") << "a blank line is not sent";
  EXPECT_EQ(engine.sent, (std::vector<std::string>{"outv 7", "frob"}));
  // With the scripted engine not running, the failure is the connection text, and the line still
  // enters history.
  engine.running = false;
  EXPECT_EQ(console.Run("outv 7"), "> outv 7\nExecution failed\nInitial connection failed\n");

  EXPECT_EQ(console.history(), (std::vector<std::string>{"outv 7", "frob", "outv 7"}));
  EXPECT_EQ(console.Older("half typed"), "outv 7");
  EXPECT_EQ(console.Older(""), "frob");
  EXPECT_EQ(console.Older(""), "outv 7");
  EXPECT_EQ(console.Older(""), "outv 7") << "the oldest stays";
  EXPECT_EQ(console.Newer(), "frob");
  EXPECT_EQ(console.Newer(), "outv 7");
  EXPECT_EQ(console.Newer(), "half typed") << "past the newest: what was typed";
}

// The header line names the columns. CR before LF is stripped, empty lines are skipped, and
// doubled quotes inside quotes give one quote. Short rows are padded to seven fields. Column 5 is
// not numeric because of "1,5", yet MainColumn still picks it for its "Statements" header.
TEST(ProfileTableTest, ReadsTheEnginesCsvWithQuotedFieldsAndCrLf) {
  const ProfileTable table = ReadProfileTable(
      "Family,Genus,Species,Event,Runs,Statements,Statements per Run\r\n"
      "2,13,5000,9,40,1200,30\r\n"
      "\r\n"
      "2,15,1000,9,4,\"1,5\",\"say \"\"hi\"\"\"\r\n"
      "3,1\n");
  ASSERT_EQ(table.columns.size(), 7u);
  EXPECT_EQ(table.columns[6], "Statements per Run");
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0][5], "1200");
  EXPECT_EQ(table.rows[1][5], "1,5");
  EXPECT_EQ(table.rows[1][6], "say \"hi\"");
  EXPECT_EQ(table.rows[2], (std::vector<std::string>{"3", "1", "", "", "", "", ""})) << "padded to the columns";
  EXPECT_TRUE(NumericColumn(table, 0));
  EXPECT_FALSE(NumericColumn(table, 5));
  EXPECT_EQ(MainColumn(table), 5u);
  EXPECT_TRUE(ReadProfileTable("").columns.empty());
  EXPECT_EQ(FieldNumber("1e999"), FieldNumber("1e999")) << "out of range reads, never throws";
}

// Only a single "outv" or "outs" of a two-letter, two-digit name makes a row; "posx", "ov1" and a
// leading or doubled space are refused. A numeric row needs a number. A string row escapes quotes
// and backslashes, and a line feed is refused. When a row is read but no assignment is made, error
// must be set.
TEST(InspectorTextsTest, AVariableRowBecomesItsAssignment) {
  const struct {
    const char* row;
    const char* value;
    const char* assignment;  // "" when refused
  } cases[] = {
      // clang-format off
      {"outv ov01", "42", "setv ov01 42"},
      {" outv  ov01", "42", ""},            // not one variable read
      {"outv ov01 ", "-3.5", "setv ov01 -3.5"},
      {"outv mv99", "abc", ""},
      {"outv ov01", "1.2.3", ""},
      {"outv ov01", "", ""},
      {"outs va00", "say \"hi\" \\ bye", "sets va00 \"say \\\"hi\\\" \\\\ bye\""},
      {"outs ov02", "two\nlines", ""},
      {"outv posx", "3", ""},
      {"outv ov1", "3", ""},
      {"outs game \"x\"", "3", ""},
      // clang-format on
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<VariableRow> row = ReadVariableRow(c.row);
    const std::optional<std::string> text = row ? AssignmentText(*row, c.value, error) : std::nullopt;
    EXPECT_EQ(text.value_or(""), c.assignment) << c.row << " = " << c.value;
    if (row && !text) {
      EXPECT_FALSE(error.empty());
    }
  }
  EXPECT_EQ(ObjectVariable(0), "ov00");
  EXPECT_EQ(ObjectVariable(99), "ov99");
}

// Remembering an entry moves it to the front and drops its older copy, and five are kept. After a,
// b, local, c, a, d and e, the order is e, d, a, c, local, so b falls off. A port must be 1 to
// 65535 and all digits.
TEST(RecentEnginesTest, KeepsTheNewestFiveOnceEachAndNeverAToken) {
  const testsupport::TestFolder test("debugger_core");
  setenv("ZOETRIANS_REGISTRY", test.Path().c_str(), 1);
  EXPECT_TRUE(ReadRecentEngines().empty());
  std::string error;
  for (const char* entry : {"a:1", "b:2", "local", "c:3", "a:1", "d:4", "e:5"})
    ASSERT_TRUE(RememberEngine(entry, error)) << error;
  EXPECT_EQ(ReadRecentEngines(), (std::vector<std::string>{"e:5", "d:4", "a:1", "c:3", "local"}));
  for (const char* bad : {"host", "host:0", "host:65536", ":80", "two words:80", "h:80x"}) {
    EXPECT_FALSE(RememberEngine(bad, error)) << bad;
    EXPECT_FALSE(ValidEngineEntry(bad)) << bad;
  }
  EXPECT_TRUE(ValidEngineEntry("[::1]:7000"));
}

}  // namespace
}  // namespace debugger

/*
 * Checks ParseSyntaxTable on three kinds of input: one table text that uses every kind of
 * statement, the empty text, and one bad line per error message. The good table is parsed once and
 * then inspected through the tables, entries and lookup helpers of SyntaxDescription. Each error
 * case starts from a description whose title is set beforehand, so a failed parse can be seen to
 * leave it unchanged.
 */
#include "archive/SyntaxTableText.h"

#include <gtest/gtest.h>

#include "archive/SyntaxVocabulary.h"

namespace archive {

namespace {

// Mixes CRLF and LF line ends and padded fields. It also has a numeric table (15, the DBG: table),
// an empty help, a help that holds '|', and "ff-", whose '-' takes no name, so two names cover
// three letters.
constexpr char kTable[] =
    "# a comment\r\n"
    "title: Small world\r\n"
    "category: Flow\n"
    "category: Debugging\n"
    "other: kept\n"
    "\n"
    "command | targ | a | agent | Flow | Sets TARG.\n"
    "command | dbg: | *(DBG:) | subcommand | Debugging | Debugging | commands.\n"
    "  DBG:  |  tack  |  a  |  agent  |  Debugging  |  Follows.  \n"
    "15 | tock | | | Debugging |\n"
    "agent | targ | | | Flow | The target.\n"
    "command | move | ff- | x    y | Flow | Moves.\n"
    "NEW: | simp | *(20) | x | Flow | Reaches table 20.\n";

TEST(SyntaxTableTextTest, ParsesSettingsAndEntries) {
  SyntaxDescription d;
  std::string error;
  ASSERT_TRUE(ParseSyntaxTable(kTable, d, error)) << error;
  EXPECT_EQ(d.title, "Small world");
  EXPECT_EQ(d.categoryNames, (std::vector<std::string>{"Flow", "Debugging"}));
  EXPECT_EQ(d.otherNames, std::vector<std::string>{"kept"});
  // NEW: simp names table 20 through *(20), so 21 tables are needed, more than the six every
  // description gets.
  ASSERT_EQ(d.tables.size(), 21u) << "up to the subtable named by NEW: simp";

  ASSERT_EQ(d.tables[kCommandTable].size(), 3u);
  // dbg: is the second command in file order, so its number is 1. Its category is 1 because
  // Debugging was declared second.
  const SyntaxEntry& debug = d.tables[kCommandTable][1];
  EXPECT_EQ(debug.number, 1);
  EXPECT_EQ(debug.kind, 0);
  EXPECT_EQ(debug.name, "dbg:");
  EXPECT_EQ(debug.argumentTypes, "*");
  EXPECT_EQ(debug.subtable, kDebugTable);
  EXPECT_EQ(debug.category, 1);
  EXPECT_EQ(debug.help, "Debugging | commands.");
  EXPECT_EQ(d.tables[kCommandTable][2].argumentTypes, "ff-");
  EXPECT_EQ(d.tables[kCommandTable][2].argumentNames, "x y");

  ASSERT_EQ(d.tables[kDebugTable].size(), 2u);
  const SyntaxEntry& tack = d.tables[kDebugTable][0];
  // An entry's kind is its table number, here 15 for DBG:.
  EXPECT_EQ(tack.kind, 15);
  EXPECT_EQ(tack.argumentNames, "agent");
  EXPECT_EQ(tack.help, "Follows.");
  EXPECT_EQ(d.tables[kDebugTable][1].number, 1);
  EXPECT_EQ(d.tables[kDebugTable][1].help, "");
  // TARG in upper case still finds targ, and tock, given by the number 15, is found through the
  // subtable of dbg:.
  EXPECT_EQ(d.FindAgentRValue("TARG"), &d.tables[kAgentTable][0]);
  EXPECT_EQ(d.FindInSubtable("tock", debug), &d.tables[kDebugTable][1]);
}

TEST(SyntaxTableTextTest, AnEmptyTableStillHasTheSixValueTables) {
  SyntaxDescription d;
  std::string error;
  ASSERT_TRUE(ParseSyntaxTable("", d, error));
  EXPECT_EQ(d.tables.size(), 6u);
}

TEST(SyntaxTableTextTest, ErrorsNameTheLine) {
  const std::string head = "category: Flow\n";  // line 1
  const std::pair<std::string, std::string> cases[] = {
      {"command | targ | a | agent | Flow\n", "line 2: expected six fields separated by '|'"},
      {"nonsense\n", "line 2: expected 'title:', 'category:', 'other:' or an entry"},
      {"colour: red\n", "line 2: unknown setting 'colour:'"},
      {"title: a\ntitle: b\n", "line 3: a second title"},
      {"category: Flow\n", "line 2: category 'Flow' is declared twice"},
      {"tables | targ | a | agent | Flow | x\n", "line 2: unknown table 'tables'"},
      {"PRAY | refr | | | Flow | x\n", "line 2: table word 'PRAY' stands for several tables (17, 18, 19)"},
      {"300 | targ | | | Flow | x\n", "line 2: table number 300 is outside 0 to 255"},
      {"command |  | | | Flow | x\n", "line 2: the name is missing"},
      {"command | ta rg | | | Flow | x\n", "line 2: the name 'ta rg' holds a blank"},
      {"command | targ | ax | agent x | Flow | x\n", "line 2: unknown argument letter 'x'"},
      {"command | dbg: | * | sub | Flow | x\n", "line 2: '*' needs the table of the words that follow it"},
      {"command | dbg: | *(DBG:)a | sub x | Flow | x\n", "line 2: '*(...)' must end the arguments"},
      {"command | dbg: | *(WHAT) | sub | Flow | x\n", "line 2: unknown table 'WHAT'"},
      {"command | targ | ai | agent | Flow | x\n", "line 2: 1 argument names for 2 arguments"},
      {"command | targ | a- | agent x | Flow | x\n", "line 2: 2 argument names for 1 arguments"},
      {"command | targ | a | agent | Flaw | x\n", "line 2: unknown category 'Flaw'"},
      {"command | targ | | | Flow | x\ncommand | TARG | | | Flow | y\n",
       "line 3: 'TARG' is already in table 0 (line 2)"},
  };
  for (const auto& [text, expected] : cases) {
    SyntaxDescription d;
    d.title = "unchanged";
    std::string error;
    EXPECT_FALSE(ParseSyntaxTable(head + text, d, error)) << text;
    // Only the start of the message is compared, so text after it may vary.
    EXPECT_EQ(error.substr(0, expected.size()), expected) << "got: " << error;
    EXPECT_EQ(d.title, "unchanged");
  }
}

}  // namespace

}  // namespace archive

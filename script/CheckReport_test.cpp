#include "script/CheckReport.h"

#include <gtest/gtest.h>

namespace script {
namespace {

// The marker under a token: what stands before it keeps its width on the
// terminal (a tab stays a tab, a character of any byte length is one
// column), then a caret and a tilde per further character of the token.
TEST(CheckReportTest, MarkerLineKeepsTheColumnsOfWhatStandsBeforeTheToken) {
  const struct {
    const char* line;
    int column;  // bytes, 1-based
    int length;  // bytes
    const char* marker;
  } cases[] = {
      {"outv 1", 1, 4, "^~~~"},
      {"  seta va00 5 6", 13, 1, "            ^"},
      {"\tdoif va00", 2, 4, "\t^~~~"},
      {" \t \tendi", 5, 4, " \t \t^~~~"},
      {"outs \"\xC3\xA9\" frob", 11, 4, "         ^~~~"},                 // é: two bytes, one column
      {"outs \"\xE6\xBC\xA2\xF0\x9F\x98\x80\" x", 16, 1, "          ^"},  // three and four bytes
      {"outs \"\xE9\" frob", 9, 4, "        ^~~~"},                       // a lone 8-bit byte: one column
      {"outs \"\xC3\xA9t\xC3\xA9\"", 6, 7, "     ^~~~~"},                 // the token itself holds é twice
      {"reps", 5, 0, "    ^"},                                            // just past the end of the line
      {"reps", 9, 0, "    ^"},                                            // a column past the end stays at it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarkerLine(c.line, c.column, c.length), c.marker) << c.line;
  }
}

TEST(CheckReportTest, ShownSourceLineKeepsTabsAndHidesControlCharacters) {
  EXPECT_EQ(ShownSourceLine("\touts \"\x1b[2J\x07\x7f\xC3\xA9\""), "\touts \"?[2J??\xC3\xA9\"");
}

TEST(CheckReportTest, ColourOnlyWhereAskedOrOnATerminalWithoutNoColor) {
  const struct {
    const char* when;
    bool terminal;
    const char* noColour;
    const char* term;
    bool on;
  } cases[] = {
      {"always", false, nullptr, nullptr, true}, {"always", true, "1", "dumb", true},
      {"never", true, nullptr, "xterm", false},  {"auto", true, nullptr, "xterm", true},
      {"auto", true, "", "xterm", true},         {"auto", true, "1", "xterm", false},
      {"auto", false, nullptr, "xterm", false},  {"auto", true, nullptr, "dumb", false},
      {"auto", true, nullptr, nullptr, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColourOn(c.when, c.terminal, c.noColour, c.term), c.on)
        << c.when << " terminal=" << c.terminal << " NO_COLOR=" << (c.noColour ? c.noColour : "(unset)")
        << " TERM=" << (c.term ? c.term : "(unset)");
  }
}

}  // namespace
}  // namespace script

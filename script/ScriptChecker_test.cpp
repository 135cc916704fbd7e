/*
 * Runs scripts through a checker built on the test syntax description and compares the exact
 * failure messages, token classes, statement records, nesting limits, rich-text output and
 * lookup-cache results. Most tests go through `Errors`, which hands a whole text to the
 * `testing::ErrorMessages` helper. Some call `Reset`, `Tokenize` and `ParseStatement` directly to
 * inspect the cursor and message of a single statement. Every check reads the checker's tokens or
 * statements after the latest analysis, so each analysis is expected to replace the previous
 * results.
 */
#include "script/ScriptChecker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/testing/CheckerErrors.h"
#include "script/testing/TestSyntax.h"

namespace script {

namespace {

using Messages = std::vector<std::string>;

// Google Test builds a new fixture for each test, so every test starts from a fresh syntax and
// checker; calls within one test reuse the same checker.
class ScriptCheckerTest : public ::testing::Test {
 protected:
  // The messages of every failed statement and open block, in order.
  Messages Errors(std::string_view text) { return testing::ErrorMessages(checker, text); }

  // The class of the first token whose text is `text`.
  int ClassOf(const std::string& text) {
    // Only the first token with the text counts, so a repeated text such as "1" names its earliest
    // occurrence.
    for (const Token& t : checker.tokens()) {
      if (t.text == text) return t.tokenClass;
    }
    // The value returned when no token has that text.
    return -100;
  }

  // Declared before `checker` so that it is built first; members are initialised in declaration
  // order, and the checker is constructed from this description.
  archive::SyntaxDescription syntax = testing::MakeTestSyntax();
  ScriptChecker checker{syntax};
};

TEST_F(ScriptCheckerTest, WellFormedStatementsPass) {
  // Covers upper-case words, comments, blank CR LF lines and every block kind closed properly.
  const char* texts[] = {
      "targ norm outv 1",
      "setv va00 rand 1 2 seta va01 agnt 12 sets ov00 gtos 5",
      "outs \"x\" outs game \"name\" outv posx outv 'a' outv %101",
      "doif va00 eq 1 and va01 ne 2 or posx >= 1.5 outv 1 endi",
      "doif targ = null stop elif \"a\" <> hist \"b\" stop else stop endi",
      "doif va00 eq va01 endi doif va00 eq \"s\" endi",  // a variable compares with anything
      "reps 3 loop wait 1 untl unid > 2 repe",
      "enum 1 2 3 kill targ next econ targ next",
      "subr lbl1 gsub lbl1 retn anim [0 1 2] cnst 5 \"k\"",
      "dbg: play dbg: tack targ dbg: tock",
      "iscr inst endm scrp 2 13 5000 9 stop endm rscr kill targ endm",
      "* a comment\r\n\r\n   outv 1 * another",
      "DOIF va00 eq 1 outv 1",  // an ordinary command with a condition, not a block
  };
  // Each text must produce no messages at all; the text is streamed with a failure to show which
  // one broke.
  for (const char* text : texts) EXPECT_EQ(Errors(text), Messages{}) << text;
}

// Each script shows one failure: the messages in order, with the ending
// the colouring adds ("got" the last token taken, end-of-line or
// end-of-source, and one record per block left open).
TEST_F(ScriptCheckerTest, FailuresAndTheirMessages) {
  // One script paired with the whole list of messages it must produce, in order.
  struct Case {
    const char* text;
    Messages messages;
  } cases[] = {
      // clang-format off
      {"doif va00 eq 1 else else endi", {"'endi' expected, got 'else'"}},
      {"endi", {"No matching 'doif', 'elif' or 'else', got 'endi'"}},
      {"doif va00 eq 1 scrp 1 2 3 4 endi",
       {"Command cannot be nested inside other blocks, got 'scrp'"}},
      {"doif va00 eq 1\r\niscr\r\nendi",
       {"Command cannot be nested inside other blocks, got 'iscr'"}},
      // "iscr" is no command of this description, so it does not end a condition.
      {"doif va00 eq 1 iscr", {"Logical operator expected, got 'iscr'"}},
      {"iscr endm iscr", {"Only one install script allowed, got 'iscr'"}},
      {"rscr endm rscr", {"Only one remove script allowed, got 'rscr'"}},
      {"scrp 1 2 3 4 endm outv 1", {"Token is not inside a script, got 'outv'"}},
      {"scrp 1 2 3 4 endm 5", {"Token is not inside a script, got '5'"}},
      {"endm endm", {"Token is not inside a script, got 'endm'"}},
      {"doif va00 eq 1 * remark\r\nendi",
       {"Logical operator expected, got '* remark'",
        "No matching 'doif', 'elif' or 'else', got 'endi'"}},
      {"doif va00 eq 1 outs \"x\" endi", {}},
      {"doif va00 eq 1 \"x\"", {"Logical operator expected, got '\"x\"'"}},
      {"doif \"a\" eq 1 endi",
       {"String r-value expected, got '1'", "No matching 'doif', 'elif' or 'else', got 'endi'"}},
      {"doif va00 eq 1", {"'elif', 'else' or 'endi' expected, got end-of-source"}},
      {"doif va00 eq 1 endm",
       {"'elif', 'else' or 'endi' expected, got 'endm'",
        "'elif', 'else' or 'endi' expected, got end-of-source"}},
      {"scrp 1 2 3 4 reps 2", {"'repe' expected, got end-of-source", "'endm' expected, got end-of-source"}},
      {"reps\r\nstop", {"Decimal r-value expected, got end-of-line"}},
      {"reps", {"Decimal r-value expected, got end-of-source"}},
      {"outv rand 1", {"Decimal r-value expected, got end-of-source"}},
      {"seta va00 5 6 outv 1", {"Agent r-value expected, got '5'"}},
      {"gsub 9x", {"Label expected, got '9x'"}},
      {"anim 1 2", {"Byte string expected, got '1'"}},
      {"anim [1 2", {"Byte string expected, got '[1 2'"}},
      {"outs \"open", {"String r-value expected, got '\"open'"}},
      {"cnst x \"s\"", {"Decimal constant expected, got 'x'"}},
      {"cnst 1 va00", {"String constant expected, got 'va00'"}},
      {"setv 5 1", {"Variable expected, got '5'"}},
      {"frob 1", {"Command expected, got 'frob'"}},
      {"1 2", {"Command expected, got '1'"}},
      {"doif va00 1", {"Relational operator expected, got '1'"}},
      {"outv va00x", {"Decimal r-value expected, got 'va00x'"}},
      {"retn", {"No matching 'subr', got 'retn'"}},
      {"repe", {"No matching 'reps', got 'repe'"}},
      {"ever", {"No matching 'loop', got 'ever'"}},
      {"next", {"No matching 'enum', 'etch', 'esee', 'epas', 'econ', got 'next'"}},
      {"else", {"No matching 'doif' or 'elif', got 'else'"}},
      {"endm", {}},  // ends the implicit install script
      {"loop untl", {"R-value expected, got end-of-source", "'untl' or 'ever' expected, got end-of-source"}},
      {"loop next", {"'untl' or 'ever' expected, got 'next'", "'untl' or 'ever' expected, got end-of-source"}},
      {"enum 1 2 3 repe", {"'next' expected, got 'repe'", "'next' expected, got end-of-source"}},
      {"subr x else", {"'retn' expected, got 'else'", "'retn' expected, got end-of-source"}},
      {"scrp 1 2 x 4", {"Decimal constant expected, got 'x'"}},
      // clang-format on
  };
  // The lists are compared whole, so an extra, missing or reordered message fails the case.
  for (const Case& c : cases) EXPECT_EQ(Errors(c.text), c.messages) << c.text;
}

TEST_F(ScriptCheckerTest, ErrorRestOfLineIsPaintedUpToACommentOrCommand) {
  // Tokens are seta=0, va00=1, 5=2, 6=3, 7=4: "5" fails as an agent, "6" and "7" are painted as
  // the rest of the failed line, and "outv" begins a new statement.
  Errors("seta va00 5 6 7 outv 1 * c\r\nstop");
  EXPECT_EQ(ClassOf("seta"), TokenClass::kCommand);
  EXPECT_EQ(ClassOf("5"), TokenClass::kErrorToken);
  EXPECT_EQ(ClassOf("6"), TokenClass::kErrorRegion);
  EXPECT_EQ(ClassOf("7"), TokenClass::kErrorRegion);
  EXPECT_EQ(ClassOf("outv"), TokenClass::kCommand);  // starts the next statement
  // The four statements are the failed "seta", "outv 1", the comment and "stop".
  ASSERT_EQ(checker.statements().size(), 4u);
  // The failed statement ends at token 4, the "7" just before "outv".
  EXPECT_EQ(checker.statements()[0].lastToken, 4);
  EXPECT_EQ(checker.statements()[1].result, ParseResult::kSuccess);

  // A comment also ends the painted region, leaving two statements: the failed "seta" and the
  // comment.
  Errors("seta va00 5 6 * c");
  EXPECT_EQ(ClassOf("* c"), TokenClass::kComment);
  EXPECT_EQ(checker.statements().size(), 2u);
}

TEST_F(ScriptCheckerTest, TokensAreClassifiedForColouring) {
  Errors(
      "doif va00 eq rand 1 2 and targ <> null dbg: tack targ endi subr here anim [1] "
      "outs \"s\" retn");
  EXPECT_EQ(ClassOf("doif"), TokenClass::kCommand);
  EXPECT_EQ(ClassOf("va00"), TokenClass::kValueWord);
  EXPECT_EQ(ClassOf("eq"), TokenClass::kRelationalOperator);
  EXPECT_EQ(ClassOf("rand"), TokenClass::kValueWord);
  EXPECT_EQ(ClassOf("1"), TokenClass::kNumber);
  EXPECT_EQ(ClassOf("and"), TokenClass::kLogicalOperator);
  // A namespace word and the subcommand after it are both coloured as commands.
  EXPECT_EQ(ClassOf("dbg:"), TokenClass::kCommand);
  EXPECT_EQ(ClassOf("tack"), TokenClass::kCommand);
  EXPECT_EQ(ClassOf("here"), TokenClass::kLabel);
  EXPECT_EQ(ClassOf("[1]"), TokenClass::kByteString);
  EXPECT_EQ(ClassOf("\"s\""), TokenClass::kStringLiteral);
}

// A namespace word followed by a word its subtable does not hold fails
// with the expectation's message and leaves the cursor on that word.
TEST_F(ScriptCheckerTest, UnknownWordAfterNamespaceWord) {
  checker.Reset();
  // Only the first statement is parsed here, so its result, message and cursor can be read before
  // anything else runs.
  checker.Tokenize("dbg: frob");
  int indent, state;
  ScriptClassifier cls;
  EXPECT_EQ(checker.ParseStatement(indent, state, cls), ParseResult::kErrorAtToken);
  EXPECT_EQ(checker.message(), "Command expected");
  // Cursor 1 is "frob", the word the subtable lacks, not the namespace word.
  EXPECT_EQ(checker.cursor(), 1);

  checker.Reset();
  checker.Tokenize("dbg:");
  // With the namespace word as the last token the parse runs out of tokens, yet the message stays
  // the expectation's.
  EXPECT_EQ(checker.ParseStatement(indent, state, cls), ParseResult::kOutOfTokens);
  EXPECT_EQ(checker.message(), "Command expected");

  // A subtable number outside the description matches nothing.
  archive::SyntaxDescription broken = testing::MakeTestSyntax();
  testing::AddEntry(broken, 0, "bad:", "*", 77);
  ScriptChecker other(broken);
  other.AnalyseText("bad: play");
  ASSERT_EQ(other.errorStatements().size(), 1u);
  // Unlike "dbg: frob", the failure here is reported at the namespace word itself.
  EXPECT_EQ(other.statements()[0].message, "Command expected, got 'bad:'");
}

TEST_F(ScriptCheckerTest, StatementsReportIndentStateAndClassifier) {
  Errors(
      "outv 1\r\niscr\r\nendm\r\nscrp 2 13 5000 9\r\ndoif va00 eq 1\r\n* c\r\nelse\r\n"
      "stop\r\nendi\r\nendm\r\nrscr\r\nstop\r\nendm");
  struct Expect {
    int indent, state;
    ScriptClassifier cls;
  };
  const ScriptClassifier none;
  const ScriptClassifier event{2, 13, 5000, 9};
  // The statements before "scrp" share state 1 with no classifier, the event script reports state
  // 2 with its four numbers, and "rscr" onwards reports state 4. The comment line reports indent 0
  // even inside the "doif" block.
  const Expect expected[] = {
      // clang-format off
      {0, 1, none},   {0, 1, none},   {0, 1, none},  {0, 2, event}, {1, 2, event},
      {0, 2, event},  {1, 2, event},  {2, 2, event}, {1, 2, event}, {0, 2, event},
      {0, 4, none},   {0, 4, none},   {0, 4, none},
      // clang-format on
  };
  ASSERT_EQ(checker.statements().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const StatementRecord& r = checker.statements()[i];
    EXPECT_EQ(r.result, ParseResult::kSuccess) << i;
    EXPECT_EQ(r.indent, expected[i].indent) << i;
    EXPECT_EQ(r.scriptState, expected[i].state) << i;
    EXPECT_EQ(r.classifier, expected[i].cls) << i;
    // One statement per line here, so the 1-based line number equals the statement's position plus
    // one.
    EXPECT_EQ(r.lineNumber, static_cast<int>(i) + 1);
  }
  EXPECT_EQ(checker.scriptState(), ScriptState::kOutside);
}

TEST_F(ScriptCheckerTest, NestingBeyondNinetyNineBlocksIsRefused) {
  std::string text;
  // 120 nested "doif" lines: the first 99 open blocks and the remaining 21 are refused.
  for (int i = 0; i < 120; ++i) text += "doif va00 eq 1\r\n";
  Messages messages = Errors(text);
  // 99 blocks open; each deeper "doif" is refused, and the 99 open blocks
  // are reported at the end.
  ASSERT_EQ(messages.size(), 21u + 99u);
  // Messages 0 to 20 are the 21 refusals, and messages 21 to 119 are the 99 blocks still open at
  // the end.
  EXPECT_EQ(messages[0], "Blocks cannot be nested more than 99 deep, got 'doif'");
  EXPECT_EQ(messages[21], "'elif', 'else' or 'endi' expected, got end-of-source");
  // The 99th "doif" stands at indent 98, inside the 98 blocks before it.
  EXPECT_EQ(checker.statements()[98].indent, 98);

  text.clear();
  // Exactly 99 nested "loop" blocks, each closed by "ever", stay within the limit.
  for (int i = 0; i < 99; ++i) text += "loop ";
  for (int i = 0; i < 99; ++i) text += "ever ";
  EXPECT_EQ(Errors(text), Messages{});
}

TEST_F(ScriptCheckerTest, DeeplyNestedArgumentsFailWithoutExhaustingTheStack) {
  std::string text = "outv";
  // 100000 levels must fail with one message rather than recurse that deep.
  for (int i = 0; i < 100000; ++i) text += " negv";
  text += " 1";
  Messages messages = Errors(text);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Arguments nested too deeply, got 'negv'");

  text = "outv";
  for (int i = 0; i < 150; ++i) text += " negv";
  // 150 levels are within the limit and pass.
  EXPECT_EQ(Errors(text + " 1"), Messages{});

  // A word found in the first of several tables: as the failure unwinds, no
  // level tries its next table, so the limit's message is the one reported,
  // at the word where the limit was reached.
  text = "outs";
  for (int i = 0; i < 300; ++i) text += " game";
  EXPECT_EQ(Errors(text + " \"x\""), Messages{"Arguments nested too deeply, got 'game'"});
  // "outs" (token 0) takes the first level, word n the level n + 1.
  const int limitWord = ScriptChecker::kMaxArgumentNesting;
  EXPECT_EQ(checker.tokens()[limitWord].tokenClass, TokenClass::kErrorToken);
  EXPECT_EQ(checker.tokens()[limitWord - 1].tokenClass, TokenClass::kValueWord);
}

TEST_F(ScriptCheckerTest, LongTokensGiveWholeMessagesAndFragments) {
  const std::string word(2000, 'q');
  Messages messages = Errors("outv " + word);
  ASSERT_EQ(messages.size(), 1u);
  // A 2000-character token appears whole in the message, not cut short.
  EXPECT_EQ(messages[0], "Decimal r-value expected, got '" + word + "'");

  // The literal is 60000 characters plus two quotes, 60002 in all.
  const std::string text = "\"" + std::string(60000, 'x') + "\"";
  EXPECT_EQ(Errors("outs " + text + " outv 1"), Messages{});
  const StatementRecord& outs = checker.statements()[0];
  EXPECT_EQ(outs.fragment,
            "\\plain\\f0\\fs20\\cf5 \\plain\\f0\\fs20\\cf3 outs "
            "\\plain\\f0\\fs20\\cf0 " +
                text + "\\line");
  // The expected position includes the full 60002-character literal, so the long string is counted
  // whole.
  EXPECT_EQ(checker.tokens()[2].richTextPosition, 5 + 60002 + 2);
}

TEST_F(ScriptCheckerTest, LookupCacheGivesTheSameAnswers) {
  // Mixed-case words test that the cached and uncached lookups treat case the same way.
  const std::string text =
      "DOIF VA00 Eq 1 OUTV Rand 1 2 doif Va00 eq 1 TARG Norm endi seta va01 NULL outv rand 1";
  checker.AnalyseText(text);
  const std::string cached = checker.GetRichText();
  // The cache is turned off before the second analysis, so the two rich texts come from the two
  // lookup paths.
  checker.SetLookupCache(false);
  checker.AnalyseText(text);
  EXPECT_EQ(checker.GetRichText(), cached);
}

}  // namespace

}  // namespace script

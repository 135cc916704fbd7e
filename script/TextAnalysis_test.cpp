/*
 * Checks ScriptChecker::AnalyseText, built over the test syntax from MakeTestSyntax, against exact
 * expectations. Each test analyses a text and then reads back the rich-text document
 * (GetRichText), each token's richTextPosition in the reformatted text, the statement records, and
 * the error list. Closing records for blocks still open, reuse of one checker across texts, and
 * results for long repeated texts are checked the same way. A last test pins RtfColourCode for
 * several token classes and results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/RichText.h"
#include "script/ScriptChecker.h"
#include "script/testing/TestSyntax.h"

namespace script {

namespace {

// The document header expected byte for byte: an empty text yields exactly this followed by the
// closing brace.
const std::string kHeader =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fmodern Courier New;}}\r\n"
    "{\\colortbl\\red128\\green64\\blue64;\\red255\\green0\\blue0;\\red200\\green0\\blue200;"
    "\\red0\\green0\\blue255;\\red0\\green128\\blue0;\\red0\\green0\\blue0;}\r\n";
// Colour 5 is the last entry of the colour table above.
const std::string L = "\\plain\\f0\\fs20\\cf5 ";  // every line's start
// A token of colour `code`.
std::string T(const std::string& code, const std::string& text) {
  // `code` is what RtfColourCode returns, so it carries its own trailing space, or "\\b " for a
  // bold error token.
  return "\\plain\\f0\\fs20\\cf" + code + text;
}

class TextAnalysisTest : public ::testing::Test {
 protected:
  // Token positions in token order; tokens() has them only once AnalyseText has run.
  std::vector<int> Positions() {
    std::vector<int> positions;
    for (const Token& t : checker.tokens()) positions.push_back(t.richTextPosition);
    return positions;
  }

  // Declared before `checker`, because members are built in declaration order and the checker is
  // built from `syntax`.
  archive::SyntaxDescription syntax = testing::MakeTestSyntax();
  ScriptChecker checker{syntax};
};

// The second call shows that whitespace alone yields no statements, and that a checker can be
// reused.
TEST_F(TextAnalysisTest, EmptyTextGivesHeaderAndBrace) {
  checker.AnalyseText("");
  EXPECT_EQ(checker.GetRichText(), kHeader + "}");
  EXPECT_TRUE(checker.statements().empty());
  checker.AnalyseText("  \t ");
  EXPECT_EQ(checker.GetRichText(), kHeader + "}");
}

// The two commands become two statements and two document lines. The line break (token 4) is
// stepped over by the second statement and gets its line's own "\r\n": the reformatted line ends
// at 19, so 19 - 2 = 17.
TEST_F(TextAnalysisTest, TwoCommandsOnOneLineBecomeTwoLines) {
  checker.AnalyseText("targ norm outv 1\r\n");
  EXPECT_EQ(checker.GetRichText(), kHeader + L + T("3 ", "targ ") + T("2 ", "norm\\line") +  //
                                       L + T("3 ", "outv ") + T("0 ", "1\\line") + "}");
  // Reformatted: "targ norm\r\noutv 1\r\n".
  EXPECT_EQ(Positions(), (std::vector<int>{0, 5, 11, 16, 17}));
  ASSERT_EQ(checker.statements().size(), 2u);
  EXPECT_EQ(checker.statements()[0].lastToken, 1);
  EXPECT_EQ(checker.statements()[1].firstToken, 2);
  EXPECT_EQ(checker.statements()[1].lastToken, 3);
  // lineNumber counts lines of the reformatted text, not of the source.
  EXPECT_EQ(checker.statements()[1].lineNumber, 2);
  EXPECT_EQ(checker.statements()[1].fragmentLength,
            static_cast<int>(checker.statements()[1].fragment.size()));
}

// Blank line, indent, a string and a comment holding backslashes and
// braces, and a comment that followed a command on its line.
TEST_F(TextAnalysisTest, ScriptDocumentByteForByte) {
  // The two leading spaces become one \tab for block depth 1, which counts as one position: 14 + 2
  // + 1 = 17 for "outs". The comment is a statement of its own on its own line, so the string ends
  // its line: 22 + 6 + 2 = 30.
  checker.AnalyseText("scrp 1 2 3 4\r\n\r\n  outs \"a\\b{\" * note \\ {x}\r\nendm\r\n");
  EXPECT_EQ(checker.GetRichText(),
            kHeader +  //
                L + T("3 ", "scrp ") + T("0 ", "1 ") + T("0 ", "2 ") + T("0 ", "3 ") +
                T("0 ", "4\\line") +                                                //
                L + "\\line" +                                                      //
                L + "\\tab " + T("3 ", "outs ") + T("0 ", "\"a\\\\b\\{\"\\line") +  //
                L + T("4 ", "* note \\\\ \\{x\\}\\line") +                          //
                L + T("3 ", "endm\\line") + "}");
  // Reformatted: "scrp 1 2 3 4\r\n" "\r\n" "\touts \"a\\b{\"\r\n"
  // "* note \\ {x}\r\n" "endm\r\n"; positions count a backslash once.
  EXPECT_EQ(Positions(), (std::vector<int>{0, 5, 7, 9, 11, 12, 14, 17, 22, 30, 42, 44, 48}));
  std::vector<int> indents, lines;
  for (const StatementRecord& r : checker.statements()) {
    indents.push_back(r.indent);
    lines.push_back(r.lineNumber);
  }
  EXPECT_EQ(indents, (std::vector<int>{0, 0, 1, 0, 0}));
  // The blank line is a statement and a line of its own.
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(checker.errorStatements().empty());
}

// "5" is the bold error token, and "6" is painted as error region until "outv", which starts a new
// statement. Every token of a failed statement takes colour 1. The final "stop" has no line break
// in the source but still ends with "\\line", and gets position 29.
TEST_F(TextAnalysisTest, ErrorStatementIsRedWithTheErrorTokenBold) {
  checker.AnalyseText("seta va00 5 6 outv 1\r\nreps\r\nstop");
  EXPECT_EQ(checker.GetRichText(),
            kHeader +  //
                L + T("1 ", "seta ") + T("1 ", "va00 ") + T("1\\b ", "5 ") + T("1 ", "6\\line") + L +
                T("3 ", "outv ") + T("0 ", "1\\line") +  //
                L + T("1 ", "reps\\line") +              //
                L + T("3 ", "stop\\line") + "}");
  // "seta va00 5 6\r\n" "outv 1\r\n" "reps\r\n" "stop\r\n"
  EXPECT_EQ(Positions(), (std::vector<int>{0, 5, 10, 12, 15, 20, 21, 23, 27, 29}));
  EXPECT_EQ(checker.ErrorStatementsCopy(), (std::vector<int>{0, 2}));
  const StatementRecord& reps = checker.statements()[2];
  EXPECT_EQ(reps.result, ParseResult::kErrorAtToken);
  // "reps" meets the line break where a value was wanted: the message ends "got end-of-line", and
  // the line break is stepped over rather than included.
  EXPECT_EQ(reps.message, "Decimal r-value expected, got end-of-line");
  EXPECT_EQ(reps.firstToken, 7);
  EXPECT_EQ(reps.lastToken, 7);  // the line break is not part of it
  EXPECT_TRUE(checker.statements()[1].message.empty());
}

// The open "doif" and "scrp" add two end-of-text records after the three ordinary ones, innermost
// first. So record 3 wants the doif closers and record 4 wants "endm".
TEST_F(TextAnalysisTest, OpenBlocksGiveEndOfTextRecords) {
  checker.AnalyseText("scrp 1 2 3 4\r\ndoif va00 eq 1\r\nouts 5");
  ASSERT_EQ(checker.statements().size(), 5u);
  EXPECT_EQ(checker.ErrorStatementsCopy(), (std::vector<int>{2, 3, 4}));
  const StatementRecord& doif = checker.statements()[3];
  EXPECT_EQ(doif.message, "'elif', 'else' or 'endi' expected, got end-of-source");
  EXPECT_EQ(doif.result, ParseResult::kErrorAtToken);
  EXPECT_EQ(doif.firstToken, -1);
  EXPECT_EQ(doif.lastToken, -1);
  EXPECT_EQ(doif.indent, -1);
  EXPECT_EQ(doif.scriptState, ScriptState::kOutside);
  EXPECT_EQ(doif.classifier, ScriptClassifier{});
  // In an end-of-text record, lineNumber holds the number of ordinary records.
  EXPECT_EQ(doif.lineNumber, 3);
  EXPECT_TRUE(doif.fragment.empty());
  EXPECT_EQ(checker.statements()[4].message, "'endm' expected, got end-of-source");
  // The document has the three ordinary lines only.
  const std::string& doc = checker.GetRichText();
  // Seven characters: the end-of-text records add no document lines.
  EXPECT_EQ(doc.substr(doc.size() - 7), "5\\line}");
}

// "reps" alone fails and "stop" alone succeeds, so an empty error list proves the second analysis
// replaced the first. The preset 7 also shows that CopyResults overwrites its outputs.
TEST_F(TextAnalysisTest, ResultsAreReplacedByTheNextAnalysisAndCopied) {
  checker.AnalyseText("reps");
  checker.AnalyseText("stop");
  std::vector<Token> tokens;
  std::vector<StatementRecord> statements;
  std::vector<int> errors{7};
  checker.CopyResults(tokens, statements, errors);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].text, "stop");
  ASSERT_EQ(statements.size(), 1u);
  EXPECT_TRUE(errors.empty());
}

// A text made of copies of one self-contained piece gives the piece's
// results again and again, shifted by its tokens, statements and length.
// The pieces hold what the compact storage treats apart: tokens, lines and
// blank runs 64 KiB long (records kept whole), and errors far apart and
// close together (the error list keeps every 64th and finds the rest).
TEST_F(TextAnalysisTest, CopiesOfAPieceGiveThePiecesResultsAgain) {
  // 70000 exceeds 64 KiB, so each long piece crosses the size that the compact storage keeps
  // apart.
  const std::string far(70000, 'c');
  const std::string blanks(70000, ' ');
  std::string sparse, dense;
  // "sparse": 150 good statements then one more, copied 140 times. "dense": 100 lines of "x" then
  // one good statement.
  for (int i = 0; i < 150; ++i) sparse += "outv 1\r\n";
  sparse += "x\r\n";
  for (int i = 0; i < 100; ++i) dense += "x\r\n";
  dense += "outv 1\r\n";
  struct Case {
    const char* name;
    std::string piece;
    int copies;
  } cases[] = {
      {"a long comment", "outv 1\r\n* " + far + "\r\nx\r\nouts \"a\"\r\n", 5},
      {"a long blank run", "outv" + blanks + "1\r\nx y\r\n", 5},
      {"a long word in error", "x" + far + "\r\noutv 2\r\n", 5},
      {"a long string in a statement", "outs \"" + far + "\" outv 3 z\r\n", 5},
      {"errors far apart", sparse, 140},
      {"errors close together", dense, 3},
  };
  for (const Case& c : cases) {
    ScriptChecker one(syntax);
    one.AnalyseText(c.piece);
    std::vector<Token> tokensOfOne;
    std::vector<StatementRecord> statementsOfOne;
    std::vector<int> errorsOfOne;
    one.CopyResults(tokensOfOne, statementsOfOne, errorsOfOne);
    // The error-list checks below mean nothing unless the piece has at least one error.
    ASSERT_FALSE(errorsOfOne.empty()) << c.name;
    // The piece's document body: everything between the header and the closing end.
    const int endOfOne = [&] {
      const std::string& document = one.GetRichText();
      return static_cast<int>(document.size() - kRtfHeader.size() - kRtfEnd.size());
    }();
    // The piece ends with a line break: the reformatted text goes on two
    // characters past it.
    const int positionsOfOne = tokensOfOne.back().richTextPosition + 2;
    // Each copy starts on a fresh line because the piece ends with a line break, so copies do not
    // interact.
    std::string text;
    for (int k = 0; k < c.copies; ++k) text += c.piece;
    checker.AnalyseText(text);
    const auto tokenCount = static_cast<int>(tokensOfOne.size());
    const auto statementCount = static_cast<int>(statementsOfOne.size());
    const auto errorCount = static_cast<int>(errorsOfOne.size());
    ASSERT_EQ(checker.tokens().size(), tokensOfOne.size() * c.copies) << c.name;
    ASSERT_EQ(checker.statements().size(), statementsOfOne.size() * c.copies) << c.name;
    const ErrorStatementList errors = checker.errorStatements();
    ASSERT_EQ(errors.size(), errorsOfOne.size() * c.copies) << c.name;
    // The document of the copies is the piece's body again and again.
    const std::string& document = checker.GetRichText();
    // No state such as indent or colour carries from one copy to the next, since the document is
    // an exact multiple of the piece's body.
    ASSERT_EQ(document.size(), kRtfHeader.size() + kRtfEnd.size() + static_cast<size_t>(endOfOne) * c.copies);
    for (int k = 0; k < c.copies; ++k) {
      for (int i = 0; i < tokenCount; ++i) {
        const Token got = checker.tokens()[static_cast<size_t>(k * tokenCount + i)];
        const Token& want = tokensOfOne[static_cast<size_t>(i)];
        ASSERT_EQ(got.text, want.text) << c.name << " copy " << k << " token " << i;
        ASSERT_EQ(got.sourceOffset, want.sourceOffset + k * static_cast<int>(c.piece.size()))
            << c.name << " copy " << k << " token " << i;
        ASSERT_EQ(got.tokenClass, want.tokenClass) << c.name << " copy " << k << " token " << i;
        // Copy k shifts reformatted positions by k whole pieces, e.g. k * positionsOfOne.
        ASSERT_EQ(got.richTextPosition, want.richTextPosition + k * positionsOfOne)
            << c.name << " copy " << k << " token " << i;
      }
      const std::string_view body =
          std::string_view(document).substr(kRtfHeader.size() + static_cast<size_t>(k * endOfOne), endOfOne);
      ASSERT_EQ(body, std::string_view(one.GetRichText()).substr(kRtfHeader.size(), endOfOne)) << c.name;
      for (int i = 0; i < statementCount; ++i) {
        const StatementRecord got = checker.statements()[static_cast<size_t>(k * statementCount + i)];
        const StatementRecord& want = statementsOfOne[static_cast<size_t>(i)];
        ASSERT_EQ(got.firstToken, want.firstToken + k * tokenCount) << c.name << " statement " << i;
        ASSERT_EQ(got.lastToken, want.lastToken + k * tokenCount) << c.name << " statement " << i;
        ASSERT_EQ(got.result, want.result) << c.name << " statement " << i;
        ASSERT_EQ(got.message, want.message) << c.name << " statement " << i;
        ASSERT_EQ(got.indent, want.indent) << c.name << " statement " << i;
      }
    }
    // In order, and again from the last to the first.
    for (int k = 0; k < c.copies; ++k) {
      // Forward order: copy k's errors are the piece's errors shifted by k * statementCount.
      for (int i = 0; i < errorCount; ++i) {
        ASSERT_EQ(errors[static_cast<size_t>(k * errorCount + i)], errorsOfOne[static_cast<size_t>(i)] + k * statementCount)
            << c.name << " error " << k * errorCount + i;
      }
    }
    // Walks the list by index from the last entry back, so each lookup starts cold. Example: with
    // errorCount 3 and statementCount 10, e = 7 is copy 2, entry 1, expected at errorsOfOne[1] +
    // 20.
    for (int e = errorCount * c.copies - 1; e >= 0; --e) {
      ASSERT_EQ(checker.errorStatements()[static_cast<size_t>(e)],
                errorsOfOne[static_cast<size_t>(e % errorCount)] + e / errorCount * statementCount)
          << c.name << " error " << e;
    }
  }
}

// A non-success result overrides the class colour for the classes shown: a comment is 4 on success
// but 1 on -1. The error token alone adds bold.
TEST(RichText, ColourCodesByClassAndResult) {
  EXPECT_EQ(RtfColourCode(TokenClass::kErrorToken, 1), "1\\b ");
  EXPECT_EQ(RtfColourCode(TokenClass::kErrorRegion, 1), "1 ");
  EXPECT_EQ(RtfColourCode(TokenClass::kComment, 1), "4 ");
  EXPECT_EQ(RtfColourCode(TokenClass::kComment, -1), "1 ");
  EXPECT_EQ(RtfColourCode(TokenClass::kCommand, 1), "3 ");
  EXPECT_EQ(RtfColourCode(TokenClass::kLabel, 1), "2 ");
  EXPECT_EQ(RtfColourCode(TokenClass::kByteString, 1), "0 ");
  EXPECT_EQ(RtfColourCode(TokenClass::kNumber, -2), "1 ");
}

}  // namespace

}  // namespace script

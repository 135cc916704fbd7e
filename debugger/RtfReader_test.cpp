/*
 * Checks ReadRtf, which turns a limited rich-text subset into a RichDocument holding the plain
 * text, the header's font names, default tab and colour table, and one run per change of format.
 * It also checks that anything outside the subset is refused with a message naming the cause and
 * its byte offset. It checks that TextPosition maps a position counted in the rich text to an
 * index in the plain text. The last test feeds ScriptChecker's coloured output back through
 * ReadRtf, then finds each token at its recorded position with its expected colour and boldness.
 */
#include "debugger/RtfReader.h"

#include <gtest/gtest.h>

#include <string>

#include "script/RichText.h"
#include "script/ScriptChecker.h"
#include "script/testing/TestSyntax.h"

namespace debugger {
namespace {

// Wraps a body between the colouring's own header and end. The bodies below hold no tables, so the
// font, tab width and six colours that the first test expects come from the header alone.
std::string Document(const std::string& body) {
  return std::string(script::kRtfHeader) + body + std::string(script::kRtfEnd);
}

TEST(RtfReaderTest, ReadsTheColouringsHeaderAndFormats) {
  RichDocument doc;
  std::string error;
  const std::string body =
      "\\plain\\f0\\fs20\\cf5 \\plain\\f0\\fs20\\cf3 outv \\plain\\f0\\fs20\\cf1\\b x\\{\\}\\\\\\line"
      "\\plain\\f0\\fs20\\cf5 \\tab \\plain\\f0\\fs20\\cf4 * done\\line";
  ASSERT_TRUE(ReadRtf(Document(body), doc, error)) << error;
  EXPECT_EQ(doc.text, "outv x{}\\\n\t* done\n");
  ASSERT_EQ(doc.fontNames.size(), 1u);
  EXPECT_EQ(doc.fontNames[0], "Courier New");
  EXPECT_EQ(doc.defaultTabTwips, 720);
  ASSERT_EQ(doc.colours.size(), 6u);
  EXPECT_EQ(doc.colours[0].red, 128);
  EXPECT_EQ(doc.colours[0].green, 64);
  EXPECT_EQ(doc.colours[2].blue, 200);
  EXPECT_EQ(doc.colours[4].green, 128);
  struct Expected {
    int start, length, colour;
    bool bold;
  };
  // The leading \cf5 opens a run with no text, and it is not kept, so there are four runs. "outv "
  // is 0..4 in colour 3. The bold "x{}\" plus the newline is 5..9. The tab is 10. "* done" plus
  // its newline is 11..17, which is the 18 characters of the text.
  const Expected runs[] = {{0, 5, 3, false}, {5, 5, 1, true}, {10, 1, 5, false}, {11, 7, 4, false}};
  ASSERT_EQ(doc.runs.size(), std::size(runs));
  for (size_t i = 0; i < doc.runs.size(); ++i) {
    EXPECT_EQ(doc.runs[i].start, runs[i].start) << i;
    EXPECT_EQ(doc.runs[i].length, runs[i].length) << i;
    EXPECT_EQ(doc.runs[i].colour, runs[i].colour) << i;
    EXPECT_EQ(doc.runs[i].bold, runs[i].bold) << i;
    EXPECT_EQ(doc.runs[i].halfPoints, 20) << i;
  }
  // A longer word is no token start: "\\fs200" is a size, not "\\fs20" and "0".
  ASSERT_TRUE(ReadRtf(Document("\\plain\\f0\\fs200 x\\plain\\f0\\fs20 y"), doc, error)) << error;
  EXPECT_EQ(doc.text, "xy");
  EXPECT_EQ(doc.runs.front().halfPoints, 200);
  EXPECT_EQ(doc.runs.back().halfPoints, 20);
  // Reading into the same document replaces the earlier result, as the "xy" check above shows, so
  // the body is read again before the positions are tested.
  ASSERT_TRUE(ReadRtf(Document(body), doc, error)) << error;
  // "outv x{}\\" is 9 characters and its line end two: the tab is at 11
  // counted, 10 in the text.
  EXPECT_EQ(doc.TextPosition(11), 10);
  // Before the first line end, the counted position and the text index are equal.
  EXPECT_EQ(doc.TextPosition(5), 5);
  // A negative counted position has no place in the text and maps to -1.
  EXPECT_EQ(doc.TextPosition(-3), -1);
}

TEST(RtfReaderTest, RefusesWhatIsOutsideTheSubset) {
  struct Case {
    const char* name;
    std::string rtf;
    const char* says;
  };
  const Case cases[] = {
      {"not rich text", "hello", "no '{' at the start"},
      {"another version", "{\\rtf2 x}", "no \\rtf1"},
      {"paragraph mark", Document("\\plain x\\par y"), "unsupported control word \\par"},
      {"hex character", Document("\\plain \\'e9"), "unsupported control symbol \\'"},
      {"unicode", Document("\\plain \\u233?"), "unsupported control word \\u233"},
      {"italic", Document("\\plain\\i x"), "unsupported control word \\i"},
      {"group in the text", Document("\\plain {x}"), "a group inside the text"},
      {"unknown colour", Document("\\plain\\cf6 x"), "unknown colour \\cf6"},
      {"unknown font", Document("\\plain\\f1 x"), "unknown font \\f1"},
      {"colour without number", Document("\\plain\\cf x"), "out-of-range number in \\cf"},
      {"picture group", "{\\rtf1{\\pict 00}}", "unsupported group \\pict"},
      {"unclosed document", std::string(script::kRtfHeader) + "\\plain x", "inside the document's group"},
      {"text after the end", Document("x") + "y", "text after the document's end"},
      {"zero byte", Document(std::string("a\0b", 3)), "a zero byte"},
      {"backslash at the end", std::string(script::kRtfHeader) + "\\", "a backslash at the end"},
      {"overlong number", Document("\\plain\\cf12345678901 x"), "overlong number"},
      {"unclosed colour table", "{\\rtf1{\\colortbl\\red1;", "inside the colour table"},
      {"font without ';'", "{\\rtf1{\\fonttbl{\\f0 Courier}}}", "a font name without ';'"},
  };
  // Each case gets a fresh document and error string, so no message carries over from the case
  // before.
  for (const Case& c : cases) {
    RichDocument doc;
    std::string error;
    EXPECT_FALSE(ReadRtf(c.rtf, doc, error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    // Every refusal, whatever its cause, must give the byte offset where reading stopped.
    EXPECT_NE(error.find("at byte "), std::string::npos) << c.name << ": " << error;
  }
}

// The colouring's own output, with errors, blank lines, comments, indents
// and strings holding backslashes and braces: the shown text is the
// reformatted text, and each token's counted position leads to its text.
TEST(RtfReaderTest, EveryTokenOfTheColouringIsFoundAtItsPosition) {
  const archive::SyntaxDescription syntax = script::testing::MakeTestSyntax();
  script::ScriptChecker checker(syntax);
  const std::string source =
      "* a comment with \\ and { braces }\r\n"
      "doif va00 eq 1\r\n"
      "  outs \"a\\\\b{c}\" outv 2 * after\r\n"
      "\r\n"
      "  outv bogus wait 3\r\n"
      "endi\r\n"
      "endi\r\n"
      "doif 1 = 1\r\n"
      "  outv 3";
  checker.AnalyseText(source);
  RichDocument doc;
  std::string error;
  ASSERT_TRUE(ReadRtf(checker.GetRichText(), doc, error)) << error;
  // Result of the statement each token belongs to.
  std::vector<int> results(checker.tokens().size(), script::ParseResult::kSuccess);
  for (const script::StatementRecord& record : checker.statements()) {
    // A record whose firstToken is negative covers no token, so its loop does not run.
    for (int t = record.firstToken; t >= 0 && t <= record.lastToken; ++t) results[t] = record.result;
  }
  int checked = 0;
  int bold = 0;
  for (size_t t = 0; t < checker.tokens().size(); ++t) {
    const script::Token& token = checker.tokens()[t];
    // A token without a rich-text position (negative) is not part of the coloured output and is
    // skipped.
    if (token.richTextPosition < 0) continue;
    const int at = doc.TextPosition(token.richTextPosition);
    ++checked;
    // A line break token must map to the single newline that its \line became.
    if (IsLineBreak(token)) {
      EXPECT_EQ(doc.text.substr(at, 1), "\n") << "line break at " << token.sourceOffset;
      continue;
    }
    EXPECT_EQ(doc.text.substr(at, token.text.size()), token.text);
    const RichDocument::Run* run = nullptr;
    // The run whose range covers the index is searched for; runs do not overlap, so at most one
    // matches.
    for (const RichDocument::Run& r : doc.runs) {
      if (r.start <= at && at < r.start + r.length) run = &r;
    }
    ASSERT_NE(run, nullptr) << token.text;
    // The expected colour is the \cf number that RtfColourCode gives for the token's class and its
    // statement's result, read from its digits.
    const int colour = std::stoi(std::string(script::RtfColourCode(token.tokenClass, results[t])));
    EXPECT_EQ(run->colour, colour) << token.text;
    // Only error tokens are bold.
    EXPECT_EQ(run->bold, token.tokenClass == script::TokenClass::kErrorToken) << token.text;
    bold += run->bold;
  }
  // These floors stop the test from passing when few tokens or no error tokens reach the checks.
  EXPECT_GT(checked, 20);
  EXPECT_GT(bold, 0);
}

}  // namespace
}  // namespace debugger

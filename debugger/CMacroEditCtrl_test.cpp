/*
 * Checks that CMacroEditCtrl shows a script as the coloured text a script::ScriptChecker makes of
 * it, puts the caret on the first error, maps source offsets to shown positions through
 * TokenCharIndex, ignores keys and mouse while still scrolling, and cuts the text at kTextLimit.
 * Every test calls TestApplication() before making a view over SampleSyntax(). Several tests run a
 * second ScriptChecker on the same source and compare its tokens or rich text with what the view
 * shows.
 */
#include "debugger/CMacroEditCtrl.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <cstring>

#include "debugger/DebuggerTestSupport.h"
#include "script/ScriptChecker.h"

namespace debugger {
namespace {




// A script of `lines` lines with blocks, comments, blank lines and strings.
std::string LongScript(int lines) {
  std::string s = "* a long script\r\n";
  // Each pass adds five lines, so the header plus the closing outv gives about `lines` + 2 lines;
  // LongScript(40) runs i = 1, 6, ..., 36, which is eight groups and 42 lines.
  for (int i = 1; i < lines; i += 5) {
    s += "setv va00 " + std::to_string(i) + "\r\n";
    s += "doif va00 gt 3\r\n";
    // The script text here is "a\\b{c}", so backslashes and braces (the characters RTF must
    // escape) go through the colouring, along with a trailing comment.
    s += "  sets va01 \"a\\\\b{c}\" * note\r\n";
    s += "endi\r\n";
    s += "\r\n";
  }
  return s + "outv va00";
}

// Parses the checker's RTF on its own and requires the view's plain text to match it, then checks
// each colour run's colour, weight, fixed pitch and 10 pt size against the view's character
// format.
void ExpectShowsTheRichText(const CMacroEditCtrl& view, const std::string& source) {
  script::ScriptChecker checker(SampleSyntax());
  checker.AnalyseText(source);
  RichDocument rich;
  std::string error;
  ASSERT_TRUE(ReadRtf(checker.GetRichText(), rich, error)) << error;
  EXPECT_EQ(view.document()->toPlainText().toLatin1().toStdString(), rich.text);
  for (const RichDocument::Run& run : rich.runs) {
    // Runs that start on a line break are skipped, so only runs that start on a shown character
    // are compared.
    if (rich.text[run.start] == '\n') continue;
    QTextCursor cursor(view.document());
    // QTextCursor::charFormat gives the format of the character before the cursor, so position
    // start + 1 reads the character at run.start.
    cursor.setPosition(run.start + 1);
    const QTextCharFormat format = cursor.charFormat();
    const RichDocument::Colour& c = rich.colours.at(run.colour);
    EXPECT_EQ(format.foreground().color(), QColor(c.red, c.green, c.blue)) << "run at " << run.start;
    EXPECT_EQ(format.fontWeight() == QFont::Bold, run.bold) << "run at " << run.start;
    EXPECT_TRUE(format.font().fixedPitch());
    EXPECT_EQ(format.fontPointSize(), 10.0);
  }
}

TEST(CMacroEditCtrlTest, ShowsTheColouredTextAndItsColours) {
  TestApplication();
  CMacroEditCtrl view(SampleSyntax());
  // The trailing line adds an unknown argument and an unmatched endi, so lines with errors are
  // coloured too.
  const std::string source = LongScript(40) + "\r\noutv bogus endi\r\n";
  view.SetColouredText(source);
  EXPECT_EQ(view.readError(), "");
  ExpectShowsTheRichText(view, source);
  EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(view.isReadOnly());

  // An empty script clears the text but keeps the scroll bar always on.
  view.SetColouredText("");
  EXPECT_EQ(view.document()->toPlainText(), "");
  EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST(CMacroEditCtrlTest, CaretAtTheFirstErrorElseAtTheStart) {
  TestApplication();
  CMacroEditCtrl view(SampleSyntax());
  struct Case {
    const char* name;
    std::string source;
    const char* caretBefore;  // the shown text from the caret on starts so; nullptr: at the end
  };
  // "no error" expects the caret at offset 0, on "outv 1"; the other named cases expect it on the
  // line that has the error, so past the start.
  const Case cases[] = {
      {"no error", "outv 1\r\nouts \"x\"", "outv 1"},
      {"unmatched block end", "outv 1\r\n  outv 2\r\nendi\r\nouts \"x\"", "endi"},
      {"error far down", LongScript(200) + "\r\nnext\r\n", "next"},
      {"block open at the end", "doif 1 = 1\r\n  outv 3", nullptr},
  };
  for (const Case& c : cases) {
    view.SetColouredText(c.source);
    const QTextCursor cursor = view.textCursor();
    EXPECT_FALSE(cursor.hasSelection()) << c.name;
    const std::string shown = view.document()->toPlainText().toLatin1().toStdString();
    // An unclosed block has no error line to point at, so the caret is expected after the last
    // shown character.
    if (c.caretBefore == nullptr) {
      EXPECT_EQ(cursor.position(), static_cast<int>(shown.size())) << c.name;
    } else {
      EXPECT_EQ(shown.substr(cursor.position(), std::strlen(c.caretBefore)), c.caretBefore) << c.name;
      if (std::string(c.name) != "no error") {
        EXPECT_GT(cursor.position(), 0) << c.name;
      }
    }
  }
}

// Every token of a long script, asked for by any offset inside it, is found
// at its place in the shown text: the line ends counted twice by the
// colouring are converted on every line, not only the first.
TEST(CMacroEditCtrlTest, TokenCharIndexFindsEveryTokenOnEveryLine) {
  TestApplication();
  CMacroEditCtrl view(SampleSyntax());
  const std::string source = LongScript(2000);
  view.SetColouredText(source);
  script::ScriptChecker checker(SampleSyntax());
  checker.AnalyseText(source);
  const std::string shown = view.document()->toPlainText().toLatin1().toStdString();
  int lastLine = 0;
  for (const script::Token& token : checker.tokens()) {
    if (IsLineBreak(token)) continue;
    // Both the first and the last character of the token must resolve to the token's start in the
    // shown text.
    for (int inside : {0, token.length - 1}) {
      const int at = view.TokenCharIndex(token.sourceOffset + inside);
      ASSERT_EQ(shown.substr(at, token.text.size()), token.text) << "offset " << token.sourceOffset;
    }
    // Records how far down the converted offsets reach; the loop does not exit early, so after it
    // this is the block of the last token.
    lastLine = view.document()->findBlock(view.TokenCharIndex(token.sourceOffset)).blockNumber();
  }
  // LongScript(2000) has about 2000 lines, so a block past 1900 shows that offsets late in the
  // script are still converted correctly.
  EXPECT_GT(lastLine, 1900);
  EXPECT_EQ(view.TokenCharIndex(-1), -1);
  // Offset 1 falls in the leading spaces, which belong to no token, so it maps to -1.
  view.SetColouredText("   outv 1");
  EXPECT_EQ(view.TokenCharIndex(1), -1) << "before the first token";
  // Offset 4 is inside outv (source offsets 3 to 6), and the token's shown start is 0.
  EXPECT_EQ(view.TokenCharIndex(4), 0);
}

TEST(CMacroEditCtrlTest, KeysClicksAndDragsChangeNothing) {
  TestApplication();
  CMacroEditCtrl view(SampleSyntax());
  view.resize(300, 200);
  view.show();
  const std::string source = LongScript(200);
  view.SetColouredText(source);
  // A selection is made first so the test can check that neither keys nor mouse actions move or
  // clear it.
  view.SelectShown(10, 4);
  const QString text = view.document()->toPlainText();
  const QTextCursor before = view.textCursor();
  QWidget* area = view.viewport();
  QTest::keyClicks(&view, "abc");
  QTest::keyClick(&view, Qt::Key_Delete);
  QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mouseMove(area, QPoint(120, 120));
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(120, 120));
  // Typing, Delete, Shift+Down, Ctrl+A, Ctrl+C, a click, a double click and a drag must leave the
  // text, the anchor and the position as they were.
  EXPECT_EQ(view.document()->toPlainText(), text);
  EXPECT_EQ(view.textCursor().anchor(), before.anchor());
  EXPECT_EQ(view.textCursor().position(), before.position());
  // With no focus, the view never takes keyboard input, so the window's shortcuts keep working.
  EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
  // Scrolling still works.
  view.verticalScrollBar()->setValue(50);
  EXPECT_EQ(view.verticalScrollBar()->value(), 50);
}

TEST(CMacroEditCtrlTest, ShowsAtMostTheTextLimitAndSelectsWithinIt) {
  TestApplication();
  CMacroEditCtrl view(SampleSyntax());
  // Lines of 13 characters with bare \n endings, added until 600000 characters are passed, so the
  // source is longer than the limit.
  std::string source;
  while (source.size() < 600000) source += "outv 1234567\n";
  view.SetColouredText(source);
  const QString shown = view.document()->toPlainText();
  // The shown text is cut to exactly kTextLimit characters, and the cut keeps the start of the
  // script.
  EXPECT_EQ(shown.size(), CMacroEditCtrl::kTextLimit);
  EXPECT_TRUE(shown.startsWith("outv 1234567")) << shown.left(40).toStdString();
  // A command past the limit selects nothing beyond the shown text.
  view.SelectShown(view.TokenCharIndex(static_cast<int>(source.size()) - 7), 4);
  EXPECT_EQ(view.textCursor().selectedText(), "");
}

}  // namespace
}  // namespace debugger

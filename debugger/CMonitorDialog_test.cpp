// The monitor's text: it follows new trace at the end, keeps a bounded
// newest part, and reads the engine's bytes as every window does.
#include "debugger/CMonitorDialog.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "debugger/DebuggerTestSupport.h"
#include "debugger/DisplayText.h"
#include "debugger/ScriptedEngine.h"

namespace debugger {
namespace {

class CMonitorDialogTest : public DebuggerTest {
 protected:
  void SetUp() override {
    DebuggerTest::SetUp();
    monitor = std::make_unique<CMonitorDialog>(scripted);
    monitor->resize(300, 200);
    monitor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(monitor.get()));
  }
  void TearDown() override {
    monitor.reset();
    DebuggerTest::TearDown();
  }
  QScrollBar* Bar() const { return monitor->editor()->verticalScrollBar(); }

  ScriptedEngine scripted;
  std::unique_ptr<CMonitorDialog> monitor;
};

TEST_F(CMonitorDialogTest, FollowsNewTraceOnlyWhileTheViewShowsTheEnd) {
  for (int i = 0; i < 200; ++i) monitor->Append("line " + std::to_string(i) + "\n");
  ASSERT_GT(Bar()->maximum(), 0);
  EXPECT_EQ(Bar()->value(), Bar()->maximum()) << "at the end, the view follows";
  Bar()->setValue(10);
  monitor->Append("more\n");
  EXPECT_EQ(Bar()->value(), 10) << "scrolled up, it stays";
  Bar()->setValue(Bar()->maximum());
  scripted.answers[PollText()] = {true, "polled\n"};
  monitor->Poll();
  EXPECT_EQ(Bar()->value(), Bar()->maximum());
  EXPECT_TRUE(monitor->Text().endsWith("more\npolled\n"));
}

TEST_F(CMonitorDialogTest, KeepsTheNewestTextWithinItsLimitDroppingWholeOldLines) {
  const std::string line(99, 'x');
  std::string piece;
  for (int i = 0; i < 1000; ++i) piece += line + "\n";  // 100,000 characters
  for (int i = 0; i < 12; ++i) monitor->Append(piece);
  monitor->Append("newest\n");
  const QString text = monitor->Text();
  EXPECT_LE(text.size(), CMonitorDialog::kTextLimit);
  EXPECT_GT(text.size(), CMonitorDialog::kTextLimit - 100);
  EXPECT_TRUE(text.endsWith("newest\n"));
  EXPECT_TRUE(text.startsWith(QString::fromStdString(line + "\n"))) << "the first kept line is whole";
  EXPECT_EQ(Bar()->value(), Bar()->maximum());
  // One line longer than the whole limit keeps its newest characters.
  monitor->Append(std::string(CMonitorDialog::kTextLimit + 10, 'y') + "z");
  EXPECT_EQ(monitor->Text().size(), CMonitorDialog::kTextLimit);
  EXPECT_TRUE(monitor->Text().endsWith("yz"));
}

// Many pieces reaching the text in one flush show exactly what they show
// when each piece is flushed on its own, also when the text they push out
// ends without a line break or a line cap is set.
TEST_F(CMonitorDialogTest, PiecesFlushedTogetherShowWhatPiecesFlushedOneByOneShow) {
  // A third of the limit in short lines, and more than half of it in one line.
  std::string lines;
  while (lines.size() < CMonitorDialog::kTextLimit / 3)
    lines += std::to_string(lines.size()) + " wwwwwwwwwwwwwwwwwwww\n";
  const std::string longLine(CMonitorDialog::kTextLimit * 6 / 10, 'w');
  struct Case {
    const char* name;
    int lineCap;
    std::string before;  // already in the text
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"within the limit", 0, "old\nopen", {"ed\n", "a\nb"}},
      {"over the limit, the old text open", 0, "old\nopen", {lines, lines, lines, "x\n"}},
      {"over the limit in one line", 0, "old\n", {lines + "z", longLine, longLine}},
      {"line cap, the old text open", 3, "1\n2\nopen", {"ed\n", "a\nb\nc\n", "d\ne"}},
      {"line cap, a few lines", 3, "1\n2\n3\n", {"a\n", "b"}},
      {"line cap, no line break", 3, "1\n2\n", {"a", "b"}},
      {"line cap and the limit", 2, "1\n", {lines, lines, lines, lines}},
      {"CRLF line ends", 2, "1\r\n2\r\n", {"a\r\nb\r\n", "c\r\nd"}},
  };
  const auto shown = [&](const Case& c, bool together) {
    CMonitorDialog view(scripted);
    view.SetLineCap(c.lineCap);
    view.Append(c.before);
    view.Flush();
    for (const std::string& piece : c.pieces) {
      view.Append(piece);
      if (!together) view.Flush();
    }
    const QString text = view.Text();
    // Text added later still keeps to the cap and the limit.
    view.Append("later\n");
    return std::make_pair(text, view.Text());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto oneByOne = shown(c, false);
    const auto together = shown(c, true);
    EXPECT_TRUE(oneByOne.first == together.first)
        << "one by one: " << oneByOne.first.left(40).toStdString() << "... (" << oneByOne.first.size()
        << ")\ntogether: " << together.first.left(40).toStdString() << "... (" << together.first.size() << ")";
    EXPECT_TRUE(oneByOne.second == together.second) << "after more text";
  }
}

TEST_F(CMonitorDialogTest, EightBitTraceReadsAsEveryWindowReadsIt) {
  monitor->Append("caf\xE9 \xFF\n");
  EXPECT_EQ(monitor->Text(), QString::fromUtf8("café ÿ\n"));
  EXPECT_EQ(FromEngineText("caf\xE9"), QString::fromUtf8("café"));
  EXPECT_EQ(ToEngineText(QString::fromUtf8("café ÿ")), "caf\xE9 \xFF");
  EXPECT_EQ(ToEngineText(QString::fromUtf8("€")), "?");
}

}  // namespace
}  // namespace debugger

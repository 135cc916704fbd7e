// The monitor's text: it follows new trace at the end, keeps a bounded
// newest part, and reads the engine's bytes as every window does.
#include "debugger/CMonitorDialog.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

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

TEST_F(CMonitorDialogTest, EightBitTraceReadsAsEveryWindowReadsIt) {
  monitor->Append("caf\xE9 \xFF\n");
  EXPECT_EQ(monitor->Text(), QString::fromUtf8("café ÿ\n"));
  EXPECT_EQ(FromEngineText("caf\xE9"), QString::fromUtf8("café"));
  EXPECT_EQ(ToEngineText(QString::fromUtf8("café ÿ")), "caf\xE9 \xFF");
  EXPECT_EQ(ToEngineText(QString::fromUtf8("€")), "?");
}

}  // namespace
}  // namespace debugger

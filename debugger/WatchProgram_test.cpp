// The whole program on the sample engine: the main window opens, refreshes
// and closes watch windows.
#include <QTest>
#include <map>
#include <set>

#include "debugger/CAgentTree.h"
#include "debugger/CMacroEditCtrl.h"
#include "debugger/CMainFrame.h"
#include "debugger/CVESKDebuggerApp.h"
#include "debugger/CWatchDialog.h"
#include "debugger/CommandIds.h"
#include "debugger/DebuggerTestSupport.h"
#include "debugger/Ticker.h"
namespace debugger {
namespace {

// The open watch windows, by title.
std::map<std::string, CWatchDialog*> OpenWatches() {
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::map<std::string, CWatchDialog*> open;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* watch = qobject_cast<CWatchDialog*>(widget); watch && watch->isVisible())
      open[watch->windowTitle().toStdString()] = watch;
  }
  return open;
}

class WatchProgramTest : public DebuggerTest {};

// The whole program on the sample engine: G, H and Enter on a critter open
// watch windows that the main window refreshes; P in a watch list reaches
// the main window; Follow Agent's Code drives; Close All closes them.
TEST_F(WatchProgramTest, TheMainWindowOpensRefreshesAndClosesWatchWindows) {
  StartEngine(true);
  DebuggerProgram program;
  ASSERT_TRUE(program.InitInstance());
  CMainFrame* main = program.mainFrame();
  ASSERT_TRUE(main->ForwardKey(Qt::Key_G, Qt::NoModifier));
  ASSERT_TRUE(main->ForwardKey(Qt::Key_H, Qt::NoModifier));
  main->tree()->SelectKey({2, 13, 5000, 1001});
  main->tree()->setFocus();
  QTest::keyClick(main->tree(), Qt::Key_Return);
  std::map<std::string, CWatchDialog*> open = OpenWatches();
  const std::string critterTitle = "Watch - <2,13,5000> [targ agnt 1001]";
  ASSERT_EQ(open.size(), 3u);
  ASSERT_TRUE(open.count("Watch - Global"));
  ASSERT_TRUE(open.count("Watch - Hotspot [doif hots eq null stop endi targ hots]"));
  ASSERT_TRUE(open.count(critterTitle));
  EXPECT_FALSE(open["Watch - Global"]->showSource());
  CWatchDialog* critter = open[critterTitle];
  EXPECT_TRUE(critter->showSource());
  EXPECT_EQ(main->watches().size(), 3u);

  // Tick until the critter runs its script; the refresh shows it.
  for (int i = 0; i < 20 && Probe("targ agnt 1001 outv codp") == "-1"; ++i) Probe("dbg: tock");
  main->RefreshAll();
  EXPECT_EQ(critter->model().shownSource().rfind("scrp 2 13 5000 9 ", 0), 0u) << critter->model().shownSource();
  EXPECT_EQ(critter->sourceView()->textCursor().selectedText().size(), 4);

  EXPECT_EQ(Probe("outv paws"), "1");
  critter->list()->setFocus();
  QTest::keyClick(critter->list(), Qt::Key_P);
  EXPECT_EQ(Probe("outv paws"), "0") << "P in the watch list plays the game";
  QTest::keyClick(critter->list(), Qt::Key_P);
  EXPECT_EQ(Probe("outv paws"), "1");

  critter->RunCommand(kIdFollowAgentsCode);
  EXPECT_EQ(main->FollowedId(), 1001);
  EXPECT_TRUE(main->control().driving());
  critter->RunCommand(kIdFollowAgentsCode);
  EXPECT_EQ(main->FollowedId(), -1);

  ASSERT_TRUE(main->RunCommand(kIdCloseAll));
  EXPECT_TRUE(OpenWatches().empty());
  EXPECT_TRUE(main->watches().empty());
  main->close();
  SetTicking(false);
}

// The ticker's refresh reaches the watch windows of the running program
// while the game runs.
TEST_F(WatchProgramTest, TheTickerRefreshesTheWatchWindows) {
  StartEngine(false);
  DebuggerProgram program;
  ASSERT_TRUE(program.InitInstance());
  CMainFrame* main = program.mainFrame();
  ASSERT_TRUE(main->ForwardKey(Qt::Key_G, Qt::NoModifier));
  auto* global = static_cast<CWatchDialog*>(main->watches().at(0));
  global->InsertRow(0, "", "outv wtik");
  SetTickInterval(50);
  std::set<std::string> seen;
  for (int i = 0; i < 100 && seen.size() < 3; ++i) {
    QTest::qWait(20);
    seen.insert(global->model().rows()[0].value);
  }
  SetTickInterval(1000);
  EXPECT_GE(seen.size(), 3u) << "the values did not follow the world";
  main->close();
  SetTicking(false);
}

}  // namespace
}  // namespace debugger

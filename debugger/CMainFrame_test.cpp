// The main window's commands against the sample engine, offscreen.
#include "debugger/CMainFrame.h"

#include <QAction>
#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "debugger/CAgentTree.h"
#include "debugger/CMonitorDialog.h"
#include "debugger/CWatchDialog.h"
#include "debugger/CommandIds.h"
#include "debugger/DebuggerTestSupport.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/ScriptedEngine.h"
#include "debugger/Ticker.h"
#include "debugger/WatchTexts.h"

namespace debugger {
namespace {

// Receives the desktop's "open this file" in place of a real program.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  // Each call to Open appends here, so a test can check how many file URLs were handed to the
  // desktop and which ones.
  std::vector<QUrl> urls;
  // Q_INVOKABLE lets QDesktopServices::setUrlHandler reach this method by its name "Open" through
  // Qt's meta-object system.
  Q_INVOKABLE void Open(const QUrl& url) { urls.push_back(url); }
};

// The texts sent apart from the polls and fetches of a refresh.
std::vector<std::string> Commands(const std::vector<std::string>& sent) {
  // Filters the texts the fixture recorded in `sent`, keeping their order and any repeats, so a
  // test compares only the commands a user action caused.
  std::vector<std::string> commands;
  for (const std::string& text : sent) {
    if (text != PollPausedText() && text != PollFollowedText() && text != EnumAgentsText() &&
        text != PollText() && text != IsTrackingText() && text != TickText())
      commands.push_back(text);
  }
  return commands;
}

// The fixture supplies StartEngine, CreateFrame, `frame`, `engine`, `sent`, `messages`, `folder`
// and Probe, which every test below relies on.
class CMainFrameTest : public DebuggerTest {};

// Table of run-state transitions. For example, "drive off while stepping plays" starts running,
// sends "dbg: paws" on drive on and "dbg: play" on drive off, so the engine ends unpaused with "0"
// and Step disabled.
TEST_F(CMainFrameTest, RunStateFollowsTheCommandsAndTheEngine) {
  enum Start { kRunning, kPaused };
  const struct {
    const char* name;
    Start start;
    std::vector<int> commands;
    std::vector<std::string> sent;
    // Compared as text with the probe's reply, so "1" means paused and "0" means running.
    const char* enginePaused;  // "outv paws" afterwards
    bool driving, drivePaused, stepEnabled, pauseChecked;
  } cases[] = {
      // clang-format off
      {"pause outside drive", kRunning, {kIdPausePlay}, {PauseToggleText()}, "1", false, false,
       true, true},
      {"play outside drive", kPaused, {kIdPausePlay}, {PauseToggleText()}, "0", false, false,
       false, false},
      {"drive on while the engine is paused starts paused", kPaused, {kIdDriveGame},
       {"dbg: paws"}, "1", true, true, true, true},
      {"drive on while it runs steps", kRunning, {kIdDriveGame}, {"dbg: paws"}, "1", true, false,
       false, false},
      {"pause inside drive tells the engine nothing", kRunning, {kIdDriveGame, kIdPausePlay},
       {"dbg: paws"}, "1", true, true, true, true},
      {"drive off while paused sends no play", kPaused, {kIdDriveGame, kIdDriveGame},
       {"dbg: paws"}, "1", false, true, true, true},
      {"drive off while stepping plays", kRunning, {kIdDriveGame, kIdDriveGame},
       {"dbg: paws", "dbg: play"}, "0", false, false, false, false},
      {"step while paused", kPaused, {kIdStep}, {"dbg: tock"}, "1", false, false, true, true},
      {"step inside paused drive", kPaused, {kIdDriveGame, kIdStep}, {"dbg: paws", "dbg: tock"},
       "1", true, true, true, true},
      // clang-format on
  };
  // Each case gets a fresh engine and frame, so one row's drive or pause state cannot leak into
  // the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartEngine(c.start == kPaused);
    CreateFrame();
    // This first refresh lets the frame learn the engine's paused state before any command runs,
    // and the second, after the commands, brings the actions' checks and enabled states up to
    // date.
    frame->RefreshAll();
    for (int id : c.commands) EXPECT_TRUE(frame->RunCommand(id)) << id;
    frame->RefreshAll();
    EXPECT_EQ(Commands(sent), c.sent);
    EXPECT_EQ(Probe("outv paws"), c.enginePaused);
    EXPECT_EQ(frame->control().driving(), c.driving);
    EXPECT_EQ(frame->control().drivePaused(), c.drivePaused);
    // In every row Step is enabled exactly when Pause / Play is checked; both follow whether the
    // engine or the drive is paused.
    EXPECT_EQ(frame->Action(kIdStep)->isEnabled(), c.stepEnabled);
    EXPECT_EQ(frame->Action(kIdPausePlay)->isChecked(), c.pauseChecked);
    EXPECT_EQ(frame->Action(kIdDriveGame)->isChecked(), c.driving);
    // `messages` collects the texts of shown message boxes, so an empty list means no command
    // reported a failure.
    EXPECT_TRUE(messages.empty());
    // The frame is destroyed before its engine is stopped, ending each case in the same order.
    frame.reset();
    engine.Stop();
  }
}

// A running engine cannot be stepped, so RunCommand refuses and nothing reaches the engine.
TEST_F(CMainFrameTest, StepIsRefusedWhileTheEngineRuns) {
  StartEngine(false);
  CreateFrame();
  frame->RefreshAll();
  EXPECT_FALSE(frame->RunCommand(kIdStep));
  EXPECT_TRUE(Commands(sent).empty());
}

// Fast Drive can be checked at any time but only steps the engine while driving and not
// drive-paused; the tick counter read by "outv wtik" shows whether steps happen.
TEST_F(CMainFrameTest, FastDriveStepsOnlyWhileDriving) {
  StartEngine(false);
  CreateFrame();
  ASSERT_TRUE(frame->RunCommand(kIdFastDrive));
  EXPECT_TRUE(frame->Action(kIdFastDrive)->isChecked());
  EXPECT_FALSE(frame->FastDriveRunning());
  const int ticksBefore = std::stoi(Probe("outv wtik"));
  QTest::qWait(50);
  ASSERT_TRUE(frame->RunCommand(kIdDriveGame));
  EXPECT_TRUE(frame->FastDriveRunning());
  const int ticksAtDrive = std::stoi(Probe("outv wtik"));
  QTest::qWait(300);
  // In 300 ms of fast drive the counter must move by more than three ticks past where it stood
  // when driving began.
  EXPECT_GT(std::stoi(Probe("outv wtik")), ticksAtDrive + 3);
  ASSERT_TRUE(frame->RunCommand(kIdPausePlay));  // drive paused: no more steps
  EXPECT_FALSE(frame->FastDriveRunning());
  const std::string stopped = Probe("outv wtik");
  QTest::qWait(100);
  // After the pause, 100 ms with no change in the counter shows the fast stepping has stopped.
  EXPECT_EQ(Probe("outv wtik"), stopped);
  EXPECT_GE(ticksAtDrive, ticksBefore);
}

// The agent is followed by talking to the engine directly, so the frame must discover the follow
// at its next refresh and show driving.
TEST_F(CMainFrameTest, AFollowedAgentIsSteppedAndMarksDrive) {
  StartEngine(true);
  CreateFrame();
  ASSERT_EQ(Probe("dbg: tack agnt 1001"), "");
  frame->RefreshAll();
  EXPECT_EQ(frame->FollowedId(), 1001);
  EXPECT_TRUE(frame->control().driving());
  EXPECT_EQ(frame->control().DriveCheckState(), 2);
  // The drive action's "checkState" property must agree with the control's own value, here 2;
  // after the engine stops it is expected to be 0.
  EXPECT_EQ(frame->Action(kIdDriveGame)->property("checkState").toInt(), 2);
  ASSERT_TRUE(frame->RunCommand(kIdPausePlay));  // drive paused, so Step is enabled
  sent.clear();
  ASSERT_TRUE(frame->RunCommand(kIdStep));
  // While an agent is followed, Step repeats the follow command in place of "dbg: tock".
  EXPECT_EQ(Commands(sent), std::vector<std::string>{"dbg: tack agnt 1001"});
  sent.clear();
  ASSERT_TRUE(frame->RunCommand(kIdDriveGame));  // off: stops following, stays paused
  EXPECT_EQ(Commands(sent), std::vector<std::string>{"dbg: tack null"});
  // "-1" from "outv tack" means nothing is followed any more.
  EXPECT_EQ(Probe("outv tack"), "-1");
}

// Three selections: an agent kills just that agent, a classifier with id -1 kills every agent
// under it by enumeration, and a family alone enumerates with zero genus and species.
TEST_F(CMainFrameTest, KillTakesTheSelectedAgentOrClassifier) {
  const struct {
    AgentKey selected;
    std::string text;
    std::string count;  // the VESK count that reaches 0
  } cases[] = {
      // clang-format off
      {{2, 13, 5000, 1003}, "kill agnt 1003", "doif agnt 1003 eq null outv 0 else outv 1 endi"},
      {{2, 13, 5000, -1}, "enum 2 13 5000 kill targ next", "outv totl 2 13 5000"},
      {{2, -1, -1, -1}, "enum 2 0 0 kill targ next", "outv totl 2 0 0"},
      // clang-format on
  };
  for (const auto& c : cases) {
    StartEngine(true);
    CreateFrame();
    // The count must start above zero, so the later "0" shows the kill worked.
    ASSERT_NE(Probe(c.count), "0");
    // The probe `c.count` is checked before the kill and again after it, and the tree item for
    // `c.selected` must be gone once the frame has refreshed.
    frame->tree()->SelectKey(c.selected);
    ASSERT_TRUE(frame->RunCommand(kIdKill));
    EXPECT_EQ(Commands(sent), std::vector<std::string>{c.text});
    EXPECT_EQ(Probe(c.count), "0") << c.text;
    // The refresh after the kill has taken the item out of the tree.
    EXPECT_EQ(frame->tree()->ItemFor(c.selected), nullptr) << c.text;
    frame.reset();
    engine.Stop();
  }
  EXPECT_TRUE(messages.empty());
}

// With nothing selected, Kill, Camera and Track are all refused, and Track is refused only because
// nothing is being tracked either.
TEST_F(CMainFrameTest, AgentCommandsNeedASelection) {
  StartEngine(true);
  CreateFrame();
  EXPECT_FALSE(frame->RunCommand(kIdKill));
  EXPECT_FALSE(frame->RunCommand(kIdCamera));
  EXPECT_FALSE(frame->RunCommand(kIdTrack));  // nothing tracked, nothing selected
  frame->tree()->SelectKey({1, 1, 100, -1});
  EXPECT_TRUE(frame->Action(kIdKill)->isEnabled());
  // A classifier selection such as {1, 1, 100, -1} enables Kill but not Camera, which needs an
  // agent id.
  EXPECT_FALSE(frame->RunCommand(kIdCamera));
  EXPECT_TRUE(Commands(sent).empty());
}

TEST_F(CMainFrameTest, CameraAndTrackFollowTheSelectedAgent) {
  StartEngine(true);
  CreateFrame();
  frame->tree()->SelectKey({2, 13, 5000, 1003});
  ASSERT_TRUE(frame->RunCommand(kIdCamera));
  // Camera success is judged by the engine's camera x matching the agent's posx.
  EXPECT_EQ(Probe("outv cmrx"), Probe("targ agnt 1003 outv posx"));
  ASSERT_TRUE(frame->RunCommand(kIdTrack));
  EXPECT_EQ(Probe("outv trck"), "1003");
  frame->tree()->clearSelection();
  ASSERT_TRUE(frame->RunCommand(kIdTrack));  // tracking: stops, whatever is selected
  EXPECT_EQ(Probe("outv trck"), "-1");
  // The three sends show the second Track stopped tracking with -1 instead of acting on any
  // selection.
  EXPECT_EQ(Commands(sent), (std::vector<std::string>{CameraText(1003), TrackText(1003), TrackText(-1)}));
  EXPECT_TRUE(messages.empty());
}

// With the engine stopped, refreshes and ticks fail quietly, but user commands still return true
// and each shows the engine's failure text once.
TEST_F(CMainFrameTest, FailuresShowTheReplyButPollsAndStepsStaySilent) {
  StartEngine(false);
  CreateFrame();
  engine.Stop();
  frame->RefreshAll();
  // Posting kTickEvent and processing events stands in for one ticker tick, delivering it
  // synchronously.
  QCoreApplication::postEvent(frame.get(), new QEvent(kTickEvent));
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.empty());
  ASSERT_TRUE(frame->RunCommand(kIdPausePlay));
  ASSERT_TRUE(frame->RunCommand(kIdFlushInput));
  EXPECT_EQ(messages, (std::vector<std::string>{"VESKDebugger: Initial connection failed",
                                                "VESKDebugger: Initial connection failed"}));
}

// Killing agent 1009 first removes classifier 3 from the tree, so its return after the restart
// shows the tree was filled from the new world.
TEST_F(CMainFrameTest, AStoppedEngineEmptiesTheTreeAndResetsTheRunStateUntilOneAnswers) {
  StartEngine(true);
  CreateFrame();
  ASSERT_EQ(Probe("kill agnt 1009"), "");
  ASSERT_EQ(Probe("dbg: tack agnt 1001"), "");
  frame->RefreshAll();
  ASSERT_TRUE(frame->RunCommand(kIdPausePlay));  // drive paused
  ASSERT_EQ(frame->tree()->ItemFor({3, -1, -1, -1}), nullptr);
  ASSERT_TRUE(frame->control().driving());
  ASSERT_EQ(frame->FollowedId(), 1001);
  engine.Stop();
  QCoreApplication::postEvent(frame.get(), new QEvent(kTickEvent));
  QCoreApplication::processEvents();
  // A tick that finds the engine gone empties the tree, turns drive and drive pause off and
  // forgets the followed agent, all without a message.
  EXPECT_TRUE(frame->tree()->agents().empty());
  EXPECT_EQ(frame->tree()->topLevelItemCount(), 0);
  EXPECT_FALSE(frame->control().driving());
  EXPECT_FALSE(frame->control().drivePaused());
  EXPECT_EQ(frame->FollowedId(), -1);
  EXPECT_FALSE(frame->Action(kIdDriveGame)->isChecked());
  EXPECT_FALSE(frame->Action(kIdPausePlay)->isChecked());
  EXPECT_EQ(frame->Action(kIdDriveGame)->property("checkState").toInt(), 0);
  EXPECT_TRUE(messages.empty());
  StartEngine(true);  // a fresh world: agent 1009 lives again
  QCoreApplication::postEvent(frame.get(), new QEvent(kTickEvent));
  QCoreApplication::processEvents();
  EXPECT_NE(frame->tree()->ItemFor({3, 1, 4, 1009}), nullptr);
}

// Refresh on Timer, like the start, says when the ticker cannot start. Run
// in a fresh process, where no ticker thread has been made yet.
TEST_F(CMainFrameTest, RefreshOnTimerSaysWhenTheTickerCannotStart) {
  // The threadsafe style re-runs the test binary for the death test, so the statement below starts
  // where no ticker thread exists yet and FailThreadCreation can take effect.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only if exactly the ticker message was shown, no ticker runs and
  // Refresh on Timer stays unchecked.
  EXPECT_EXIT(
      {
        FailThreadCreation(true);
        ScriptedEngine scripted;
        CMainFrame window(CMainFrame::Environment{scripted, SampleSyntax(), folder.string(), gameName, {}});
        window.RunCommand(kIdRefreshOnTimer);
        const bool told = messages == std::vector<std::string>{"SetMultimediaTimer: Failed to start ticker thread"};
        std::exit(told && !IsTicking() && !window.Action(kIdRefreshOnTimer)->isChecked() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// After a kill the selection is cleared, so a repeated Ctrl+K cannot hit a neighbouring agent.
TEST_F(CMainFrameTest, AKillNeverMovesOnToAnotherItem) {
  StartEngine(true);
  CreateFrame();
  frame->tree()->SelectKey({2, 13, 5000, 1001});
  ASSERT_TRUE(frame->RunCommand(kIdKill));
  EXPECT_EQ(frame->tree()->SelectedKey(), AgentKey{});
  EXPECT_FALSE(frame->Action(kIdKill)->isEnabled());
  EXPECT_FALSE(frame->RunCommand(kIdKill)) << "a second Ctrl+K has nothing to kill";
  // The classifier's count of 2 after one kill shows only agent 1001 died.
  EXPECT_EQ(Probe("outv totl 2 13 5000"), "2");
}

// The CSV the engine gives has LF line ends, and the file written must have CRLF; reading in
// binary keeps the CR bytes for the comparison.
TEST_F(CMainFrameTest, FinishProfileWritesTheCsvAndOpensIt) {
  StartEngine(true);
  CreateFrame();
  ASSERT_TRUE(frame->RunCommand(kIdStartProfile));
  for (int i = 0; i < 5; ++i) Probe("dbg: tock");
  const std::string csv = Probe("dbg: prof");
  ASSERT_NE(csv.find('\n'), std::string::npos);
  std::string expected;
  for (char c : csv) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);

  UrlRecorder recorder;
  // File URLs go to the recorder only while the command runs, and the handler is removed right
  // after.
  QDesktopServices::setUrlHandler("file", &recorder, "Open");
  ASSERT_TRUE(frame->RunCommand(kIdFinishProfile));
  QDesktopServices::unsetUrlHandler("file");
  const std::filesystem::path file = folder / "bin" / "Agent Profile Data.csv";
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), expected);
  ASSERT_EQ(recorder.urls.size(), 1u);
  EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(QString::fromStdString(file.string())));
  EXPECT_TRUE(messages.empty());
}

// With no handler installed the open fails, the failure is reported in a message, and the written
// file is still kept.
TEST_F(CMainFrameTest, AProfileTheDesktopCannotOpenIsReportedAndKept) {
  StartEngine(true);
  CreateFrame();
  // The offscreen platform has no desktop to open files with.
  ASSERT_TRUE(frame->RunCommand(kIdFinishProfile));
  EXPECT_EQ(messages,
            std::vector<std::string>{"VESKDebugger: Unable to view the profile CSV file [error code 31]"});
  EXPECT_TRUE(std::filesystem::exists(folder / "bin" / "Agent Profile Data.csv"));
}

// Replacing the bin folder with a plain file makes writing there fail, and XDG_DATA_HOME points
// the fallback at a folder inside the test's own folder.
TEST_F(CMainFrameTest, AProfileGoesToTheDataFolderWhenTheProgramFolderIsClosed) {
  StartEngine(true);
  CreateFrame();
  std::filesystem::remove_all(folder / "bin");
  std::ofstream(folder / "bin") << "not a folder";
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler("file", &recorder, "Open");
  ASSERT_TRUE(frame->RunCommand(kIdFinishProfile));
  QDesktopServices::unsetUrlHandler("file");
  unsetenv("XDG_DATA_HOME");
  const std::filesystem::path file = folder / "data" / "zoetrians" / "Agent Profile Data.csv";
  EXPECT_TRUE(std::filesystem::exists(file));
  ASSERT_EQ(recorder.urls.size(), 1u);
  EXPECT_EQ(recorder.urls[0].toLocalFile().toStdString(), file.string());
  // The status bar names the full path where the profile actually went.
  EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "Profile written to " + file.string());
  EXPECT_TRUE(messages.empty());
}

TEST_F(CMainFrameTest, MonitorAppendsTraceAndItsCloseButtonUnchecksTheItem) {
  StartEngine(true);
  CreateFrame();
  // The monitor exists before it is shown; Append only queues text, and Text flushes it first, so
  // the appended pieces read back joined.
  CMonitorDialog* monitor = frame->monitor();
  EXPECT_FALSE(monitor->isVisible());
  monitor->Append("a\nb\n");
  monitor->Append("c");
  EXPECT_EQ(monitor->Text(), "a\nb\nc");
  EXPECT_EQ(monitor->editor()->document()->findBlockByNumber(2).text(), "c");

  ASSERT_TRUE(frame->RunCommand(kIdMonitor));
  EXPECT_TRUE(monitor->isVisible());
  EXPECT_TRUE(frame->Action(kIdMonitor)->isChecked());
  // Closing the monitor only hides it and unchecks the menu item, so reopening keeps the earlier
  // trace.
  monitor->close();
  EXPECT_FALSE(monitor->isVisible());
  EXPECT_FALSE(frame->monitorShown());
  EXPECT_FALSE(frame->Action(kIdMonitor)->isChecked());
  ASSERT_TRUE(frame->RunCommand(kIdMonitor));
  EXPECT_TRUE(monitor->Text().startsWith("a\nb\nc"));

  // While shown, every refresh collects the trace the critters write.
  for (int i = 0; i < 40; ++i) Probe("dbg: tock");
  frame->RefreshAll();
  EXPECT_GT(monitor->Text().size(), 5);
  // An empty reply from a later poll shows the refresh drained the engine's trace buffer.
  EXPECT_EQ(Probe("dbg: poll"), "");  // the debugger took it all
}

// Single-letter shortcuts must reach the frame even while the tree has the focus and would
// otherwise use the letters to search its items.
TEST_F(CMainFrameTest, SingleLetterKeysWorkWhileTheTreeHasTheFocus) {
  StartEngine(false);
  CreateFrame();
  frame->show();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  frame->tree()->setFocus();
  frame->tree()->SelectKey({2, 13, 5000, 1002});
  QTest::keyClick(frame->tree(), Qt::Key_P);
  EXPECT_EQ(Probe("outv paws"), "1");
  // D sends "dbg: paws" even though P already paused the engine, as in the drive-on-while-paused
  // row of the first test.
  QTest::keyClick(frame->tree(), Qt::Key_D);
  EXPECT_TRUE(frame->control().driving());
  QTest::keyClick(frame->tree(), Qt::Key_M);
  EXPECT_TRUE(frame->monitorShown());
  QTest::keyClick(frame->tree(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(Probe("doif agnt 1002 eq null outv 0 else outv 1 endi"), "0");
  // The tree's search by typing did not move the selection away.
  EXPECT_EQ(Commands(sent), (std::vector<std::string>{PauseToggleText(), "dbg: paws", "kill agnt 1002"}));
  // Watch windows hand their keys on.
  EXPECT_TRUE(frame->ForwardKey(Qt::Key_G, Qt::NoModifier));
  ASSERT_EQ(frame->watches().size(), 1u);
  EXPECT_EQ(static_cast<CWatchDialog*>(frame->watches()[0])->name(), kGlobalName);
  EXPECT_FALSE(frame->ForwardKey(Qt::Key_Z, Qt::NoModifier));
  frame->CloseAllWatches();
}

TEST_F(CMainFrameTest, ToolbarAndStatusBarItemsShowAndHideTheBars) {
  StartEngine(true);
  CreateFrame();
  frame->show();
  // Each bar's menu item toggles the bar's visibility and its own check, and two runs return both
  // to shown.
  for (int id : {kIdToolbar, kIdStatusBar}) {
    QWidget* bar = id == kIdToolbar ? static_cast<QWidget*>(frame->toolBar()) : frame->statusBar();
    EXPECT_TRUE(frame->Action(id)->isChecked());
    ASSERT_TRUE(frame->RunCommand(id));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(frame->Action(id)->isChecked());
    ASSERT_TRUE(frame->RunCommand(id));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(frame->Action(id)->isChecked());
  }
  EXPECT_EQ(frame->statusBar()->currentMessage(), "Ready");
}

// Watch windows are kept in opening order, so index 0 is the global watch and index 1 the hotspot
// watch.
TEST_F(CMainFrameTest, WatchCommandsOpenTheirWindows) {
  StartEngine(true);
  CreateFrame();
  ASSERT_TRUE(frame->RunCommand(kIdGlobalWatch));
  ASSERT_TRUE(frame->RunCommand(kIdHotWatch));
  ASSERT_EQ(frame->watches().size(), 2u);
  const auto* global = static_cast<CWatchDialog*>(frame->watches()[0]);
  const auto* hot = static_cast<CWatchDialog*>(frame->watches()[1]);
  EXPECT_EQ(global->key(), AgentKey{});
  EXPECT_EQ(global->windowTitle().toStdString(), "Watch - Global");
  // The hotspot watch's title carries the VESK text it runs to select its target.
  EXPECT_EQ(hot->windowTitle().toStdString(), "Watch - Hotspot [doif hots eq null stop endi targ hots]");
  EXPECT_TRUE(global->isVisible());
  frame->CloseAllWatches();
  EXPECT_TRUE(frame->watches().empty());
}

// The part of each menu text after the tab lists the shortcut keys, and these must match the
// action's real shortcuts.
TEST_F(CMainFrameTest, CommandsHaveTheirMenuTextsPromptsAndKeys) {
  StartEngine(true);
  CreateFrame();
  const struct {
    int id;
    const char* text;
    const char* prompt;
    QList<QKeySequence> keys;
  } cases[] = {
      // clang-format off
      {kIdPausePlay, "&Pause / Play\tPause, P", "Pause the game engine",
       {QKeySequence(Qt::Key_Pause), QKeySequence(Qt::Key_P)}},
      {kIdStep, "&Step\tSpace, S", "Advance the game by one tick",
       {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_S)}},
      {kIdDriveGame, "&Drive Game\tD", "Drive the game from the debugger", {QKeySequence(Qt::Key_D)}},
      {kIdFastDrive, "&Fast Drive\tF", "In driven mode, run the game as fast as possible ",
       {QKeySequence(Qt::Key_F)}},
      {kIdKill, "&Kill\tCtrl+K", "Kill selected agent, or all agents in selected classifier",
       {QKeySequence(Qt::CTRL | Qt::Key_K)}},
      {kIdRefreshSyntax, "&Refresh Syntax\tCtrl+U", "Get latest VESK syntax from the game",
       {QKeySequence(Qt::CTRL | Qt::Key_U)}},
      {kIdMonitor, "&Monitor\tM", "Monitors VESK debug trace statements", {QKeySequence(Qt::Key_M)}},
      {kIdFinishProfile, "&Finish Profile",
       "Outputs agent profiling data from the engine as a CSV file and launches it - your "
       "spreadsheet should load it",
       {}},
      // clang-format on
  };
  for (const auto& c : cases) {
    QAction* action = frame->Action(c.id);
    ASSERT_NE(action, nullptr) << c.id;
    EXPECT_EQ(action->text().toStdString(), c.text);
    EXPECT_EQ(action->statusTip().toStdString(), c.prompt);
    EXPECT_EQ(action->shortcuts(), c.keys) << c.text;
  }
  // The tool tip is the menu text without the mnemonic ampersand or the key list.
  EXPECT_EQ(frame->Action(kIdPausePlay)->toolTip(), "Pause / Play");
}

}  // namespace
}  // namespace debugger

#include "CMainFrame_test.moc"

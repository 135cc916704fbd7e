// The program's start-up and its window placements.
#include "debugger/CVESKDebuggerApp.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>

#include "archive/SyntaxDescription.h"
#include "debugger/CAgentTree.h"
#include "debugger/CMonitorDialog.h"
#include "debugger/CWatchDialog.h"
#include "debugger/CommandIds.h"
#include "debugger/RecentEngines.h"
#include "debugger/DebuggerTestSupport.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/Ticker.h"
#include "debugger/WatchTexts.h"
#include "debugger/WindowPlacement.h"
#include "engine/GameSyntaxFile.h"
#include "engine/EngineOption.h"
#include "engine/RelayToken.h"
#include "engine/WhichEngine.h"
#include "platform/RegistryStore.h"
#include "relay/RelayProcess.h"
#include "testsupport/Programs.h"

namespace debugger {
namespace {

// The start-up tests need no setup beyond the shared debugger fixture.
class StartupTest : public DebuggerTest {};

TEST_F(StartupTest, NoGameRegisteredEndsWithTheLocatorsMessage) {
  // The threadsafe style re-runs the test binary for the child, so the exit happens in a fresh
  // process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetMessageBoxHook([](const std::string& caption, const std::string& text) {
          std::cerr << "box " << caption << ": " << text << std::endl;
        });
        DebuggerProgram program;
        program.InitInstance();
        std::cerr << "main window created" << std::endl;
      },
      ::testing::ExitedWithCode(1), "box WhichEngine::WhichEngine: ");
}

TEST_F(StartupTest, AWrongMainDirectoryNamesTheSyntaxPathAndOpensNoWindow) {
  std::string error;
  // A default game is registered, but its main directory does not exist, so finding the game
  // succeeds and loading its syntax fails.
  ASSERT_TRUE(platform::WriteRegistryString(platform::Hive::kCurrentUser, engine::WhichEngine::kEngineKey,
                                            engine::WhichEngine::kDefaultGameValue, gameName, error));
  ASSERT_TRUE(platform::WriteRegistryString(
      platform::Hive::kLocalMachine, engine::WhichEngine::kGameKeyPrefix + gameName,
      engine::WhichEngine::kMainDirectoryValue, "/no/such/game/", error));
  DebuggerProgram program;
  EXPECT_FALSE(program.InitInstance());
  EXPECT_EQ(program.mainFrame(), nullptr);
  // The syntax path is the main directory plus "vesk.syntax", and this failure is the only message
  // shown.
  EXPECT_EQ(messages,
            std::vector<std::string>{"VESK Debugger: " + engine::SyntaxLoadFailureText("/no/such/game/vesk.syntax")});
}

TEST_F(StartupTest, ANormalStartTitlesTheWindowAndFillsTheTree) {
  StartEngine(true);
  DebuggerProgram program;
  ASSERT_TRUE(program.InitInstance());
  CMainFrame* main = program.mainFrame();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->windowTitle().toStdString(), "VESK Debugger - " + gameName);
  EXPECT_TRUE(main->isVisible());
  // The tree matches what the engine itself lists, checked with a direct probe.
  EXPECT_EQ(main->tree()->agents(), ReadAgentList(Probe(EnumAgentsText())));
  EXPECT_EQ(main->tree()->agents().size(), 10u);
  EXPECT_TRUE(IsTicking());
  EXPECT_TRUE(messages.empty());
  // Refresh Syntax reads the file again, even with the engine gone.
  engine.Stop();
  EXPECT_TRUE(program.LoadSyntax());
  EXPECT_TRUE(messages.empty());
  main->close();
  // The ticker is stopped so it does not carry into the next test.
  SetTicking(false);
}

// File > Connect to Engine: to the engine behind a relay and back to the
// local game, each time with every window on the new road; a relay that
// cannot be reached changes nothing; the recent list keeps no token.
TEST_F(StartupTest, ConnectToEngineSwitchesEveryWindowsRoad) {
  StartEngine(true);
  DebuggerProgram program;
  ASSERT_TRUE(program.InitInstance());
  CMainFrame* main = program.mainFrame();
  ASSERT_NE(main, nullptr);
  SetTicking(false);
  std::string error;
  relay::RelayProcess relay;
  // Port 0 lets the relay choose its port; relay.address() then reports the one it chose.
  ASSERT_TRUE(relay.Start(gameName, folder.string(), 0, error)) << error;

  const std::string token = relay.Token();
  ASSERT_FALSE(token.empty());
  ASSERT_TRUE(program.Connect({relay.address(), token}));
  EXPECT_EQ(main->windowTitle().toStdString(), "VESK Debugger - " + gameName + " on 127.0.0.1");
  EXPECT_EQ(main->statusFields().game, gameName + " on 127.0.0.1");
  EXPECT_EQ(main->statusFields().state, "paused");
  // The game is set playing through a direct probe, so the Pause/Play command below, sent through
  // the relay, must pause it ("paws" 1).
  ASSERT_EQ(Probe("dbg: play"), "");
  ASSERT_TRUE(main->RunCommand(kIdPausePlay)) << "a command through the relay";
  EXPECT_EQ(Probe("outv paws"), "1");
  EXPECT_EQ(main->tree()->agents(), ReadAgentList(Probe(EnumAgentsText())));

  // Port 1 has no relay, so this Connect fails with a single message and the status bar still
  // names the relay.
  EXPECT_FALSE(program.Connect({"127.0.0.1:1", ""}));
  EXPECT_EQ(messages, std::vector<std::string>{"VESK Debugger: " + RelayUnreachableText("127.0.0.1:1")});
  EXPECT_EQ(main->statusFields().game, gameName + " on 127.0.0.1") << "as it was";

  ASSERT_TRUE(program.Connect({}));
  EXPECT_EQ(main->windowTitle().toStdString(), "VESK Debugger - " + gameName);
  EXPECT_EQ(main->statusFields().game, gameName);
  relay.Stop();
  // The relay has stopped, so a change in "paws" proves the command now goes to the local game.
  ASSERT_TRUE(main->RunCommand(kIdPausePlay)) << "a command on this machine";
  EXPECT_EQ(Probe("outv paws"), "0");
  // The newest entry comes first: the local engine, then the relay connected before it.
  EXPECT_EQ(ReadRecentEngines(), (std::vector<std::string>{kLocalEngine, relay.address()}));
  // The token is nowhere in the settings store.
  for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
    // Files whose path contains "token" are skipped, since they legitimately hold it.
    if (!file.is_regular_file() || file.path().string().find("token") != std::string::npos) continue;
    std::ifstream in(file.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find(token), std::string::npos) << file.path();
  }
  // Connect put the token into the environment; it is removed so later tests do not see it.
  unsetenv(engine::kTokenVariable);
  main->close();
}

// The debugger of a game on another machine: the game, its syntax file
// and every command come from the relay there, none from this machine's
// registry, which names no game at all.
TEST_F(StartupTest, ThroughARelayEverythingComesFromIt) {
  StartEngine(true);
  const std::filesystem::path remoteGame = folder / "remote game";
  std::filesystem::create_directories(remoteGame);
  std::filesystem::copy_file(testsupport::SampleSyntaxPath(), remoteGame / engine::kSyntaxFileName);
  std::string error;
  ASSERT_TRUE(platform::WriteRegistryString(
      platform::Hive::kLocalMachine, engine::WhichEngine::kGameKeyPrefix + gameName,
      engine::WhichEngine::kMainDirectoryValue, remoteGame.string() + "/", error));
  relay::RelayProcess relay;
  ASSERT_TRUE(relay.Start(gameName, folder.string(), 0, error)) << error;
  const std::filesystem::path local = folder / "this machine";
  // From here on the debugger reads a registry folder that names no game, so everything must come
  // through the relay.
  setenv("ZOETRIANS_REGISTRY", local.c_str(), 1);
  setenv(engine::kEngineVariable, relay.address().c_str(), 1);
  setenv(engine::kTokenVariable, relay.Token().c_str(), 1);

  DebuggerProgram program;
  ASSERT_TRUE(program.InitInstance());
  CMainFrame* main = program.mainFrame();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->windowTitle().toStdString(), "VESK Debugger - " + gameName + " on 127.0.0.1");
  EXPECT_EQ(main->tree()->agents(), ReadAgentList(Probe(EnumAgentsText())));
  // A refresh, and a watch window on an agent in its script: the source
  // that the local channel gives.
  std::string source;
  // Ticks the engine up to 50 times until agent 1001 stands in a script whose source starts with
  // "scrp ".
  for (int tick = 0; tick < 50 && source.rfind("scrp ", 0) != 0; ++tick) {
    Probe("dbg: tock");
    const SourcePosition at = ParseSourceReply(Probe(SourceQueryText(AgentTarget(1001))));
    int head = 0;
    source = at.hasTarget == 1 ? probe->FetchScriptSource(
                                     static_cast<uint8_t>(at.family), static_cast<uint8_t>(at.genus),
                                     static_cast<uint16_t>(at.species), static_cast<uint16_t>(at.event), head)
                               : "";
  }
  ASSERT_EQ(source.rfind("scrp ", 0), 0u) << source;
  main->OpenWatch({2, 13, 5000, 1001}, "", "");
  CWatchDialog* watch = nullptr;
  // The watch window is a top-level widget; the last CWatchDialog found is taken.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<CWatchDialog*>(widget)) watch = found;
  }
  ASSERT_NE(watch, nullptr);
  main->RefreshAll();
  EXPECT_EQ(watch->model().shownSource(), source);
  // Refresh Syntax fetches the remote file afresh: gone, then another one.
  std::filesystem::remove(remoteGame / engine::kSyntaxFileName);
  // With the remote file removed the fetch fails, and the message names the relay's syntax file
  // rather than a local path.
  EXPECT_FALSE(program.LoadSyntax());
  EXPECT_EQ(messages, std::vector<std::string>{"VESK Debugger: " +
                                               engine::SyntaxLoadFailureText(RemoteSyntaxName(relay.address()))});
  archive::SyntaxDescription changed;
  ASSERT_TRUE(changed.Load(testsupport::SampleSyntaxPath()));
  changed.title = "The remote game's own syntax";
  ASSERT_TRUE(changed.Save((remoteGame / engine::kSyntaxFileName).string()));
  // The changed title proves the file was fetched again rather than served from an earlier copy.
  EXPECT_TRUE(program.LoadSyntax());
  EXPECT_EQ(archive::ProgramSyntaxDescription().title, changed.title);
  main->close();
  SetTicking(false);
  unsetenv(engine::kEngineVariable);
  unsetenv(engine::kTokenVariable);
}

class PlacementTest : public DebuggerTest {
 protected:
  // Reads an entry of the windows section; a missing entry fails the test and returns "".
  std::string Saved(const char* entry) {
    std::string value;
    EXPECT_TRUE(ReadProfileString(kWindowsSection, entry, value)) << entry;
    return value;
  }
};

TEST_F(PlacementTest, ClosingWritesBothPlacementsAndTheNextWindowComesBackThere) {
  StartEngine(true);
  CreateFrame();
  const QSize defaultSize = frame->size();
  frame->setGeometry(30, 40, 500, 600);
  frame->close();  // the monitor was never shown: it has no place to save
  // The last four numbers are left, top, right and bottom: a geometry of 30,40 and 500x600 is
  // written as 30,40,530,640.
  EXPECT_EQ(Saved(kMainEntry), "0,1,-1,-1,-1,-1,30,40,530,640");
  std::string unsaved;
  EXPECT_FALSE(ReadProfileString(kWindowsSection, kMonitorEntry, unsaved)) << unsaved;

  CreateFrame();
  EXPECT_EQ(frame->geometry(), QRect(30, 40, 500, 600));

  std::string error;
  // Only nine numbers, so the placement is not used and the window keeps its default size.
  ASSERT_TRUE(WriteProfileString(kWindowsSection, kMainEntry, "0,1,-1,-1,-1,-1,70,80,570", error));
  CreateFrame();  // nine numbers: left where Qt puts it
  EXPECT_EQ(frame->size(), defaultSize);
  EXPECT_NE(frame->geometry().topLeft(), QPoint(70, 80));

  ASSERT_TRUE(WriteProfileString(kWindowsSection, kMonitorEntry, "0,1,-1,-1,-1,-1,600,10,900,410", error));
  CreateFrame();
  // The saved rectangle 600,10 to 900,410 becomes a geometry of 300 by 400.
  EXPECT_EQ(frame->monitor()->geometry(), QRect(600, 10, 300, 400));
  frame->close();  // still never shown: the saved place stays
  EXPECT_EQ(Saved(kMonitorEntry), "0,1,-1,-1,-1,-1,600,10,900,410");

  // A place on a screen that has gone is pulled onto the primary one.
  ASSERT_TRUE(WriteProfileString(kWindowsSection, kMainEntry, "0,1,-1,-1,-1,-1,-5000,-4000,-4500,-3400", error));
  CreateFrame();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Moved to the primary screen's top-left corner, with its size cut to fit the screen.
  EXPECT_EQ(frame->geometry(), QRect(screen.topLeft(), QSize(500, 600).boundedTo(screen.size())));
}

// A watch window as the main window sees it: closing unregisters it.
class FakeWatch : public WatchWindow {
 public:
  // Registers with the main window at construction, as a real watch window does.
  FakeWatch(WatchHost& host, int& closed) : host_(host), closed_(closed) { host_.RegisterWatch(this); }
  void RefreshValues() override {}
  void CloseWatch() override {
    host_.UnregisterWatch(this);
    ++closed_;
  }

 private:
  WatchHost& host_;
  int& closed_;
};

TEST_F(PlacementTest, ClosingWithThreeWatchWindowsClosesThemAndWritesBothPlacements) {
  StartEngine(true);
  CreateFrame();
  int closed = 0;
  FakeWatch first(*frame, closed), second(*frame, closed), third(*frame, closed);
  ASSERT_EQ(frame->watches().size(), 3u);
  // Shows the monitor, so that it has a place to save on close.
  frame->ToggleMonitor();
  frame->close();
  // Closing the main window closes every registered watch, and each one unregisters itself.
  EXPECT_EQ(closed, 3);
  EXPECT_TRUE(frame->watches().empty());
  Saved(kMainEntry);
  Saved(kMonitorEntry);
}

TEST_F(PlacementTest, AMaximisedWindowIsWrittenWithFlagsTwoAndItsNormalRectangle) {
  StartEngine(true);
  CreateFrame();
  frame->setGeometry(30, 40, 500, 600);
  frame->show();
  frame->showMaximized();
  // Lets the maximised state take effect before it is checked.
  QCoreApplication::processEvents();
  ASSERT_TRUE(frame->isMaximized());
  frame->close();
  // A maximised window writes flags 2 and 3 with its normal rectangle, not the maximised one.
  EXPECT_EQ(Saved(kMainEntry), "2,3,-1,-1,-1,-1,30,40,530,640");
}

}  // namespace
}  // namespace debugger

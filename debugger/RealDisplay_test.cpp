// The real VESKDebugger program on a real X server (xvfb-run), against the
// sample engine, driven with real key presses (xdotool).
//
// The test runs itself again under xvfb-run; that inner run (marked by
// ZOETRIANS_DEBUGGER_DISPLAY_RUN) starts the engine and the program, types
// the keys and checks the engine after each. With ZOETRIANS_SCREENSHOT set
// to a file name it also saves a picture of the screen there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "debugger/WindowPlacement.h"
#include "engine/CommandRunner.h"
#include "enginesim/EngineServerProcess.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using namespace std::chrono_literals;

constexpr char kInnerRunVariable[] = "ZOETRIANS_DEBUGGER_DISPLAY_RUN";

// Runs a system tool to its end; its standard output ("" when it could not
// start). `ok` tells whether it exited with 0.
std::string RunTool(const std::string& program, const std::vector<std::string>& arguments,
                    bool* ok = nullptr) {
  const testsupport::ProgramRun run =
      testsupport::RunProgramFile(testsupport::FindOnPath(program), arguments);
  if (ok) *ok = run.ended && run.status == 0;
  return run.out;
}

// Waits up to five seconds for `condition`.
bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 100; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

bool DisplayToolsMissing() {
  return testsupport::FindOnPath("xvfb-run").empty() || testsupport::FindOnPath("xdotool").empty();
}
constexpr char kDisplayToolsMissingText[] =
    "xvfb-run or xdotool is missing (Debian packages xvfb and xdotool): the real-display test of "
    "VESKDebugger cannot run here";

// Runs the running test again under xvfb-run (the inner run) and checks
// that it passed.
void RunUnderXvfb() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  ChildProcess inner;
  std::string error;
  EXPECT_TRUE(inner.Start(testsupport::FindOnPath("xvfb-run"),
                          {"-a", "-s", "-screen 0 1000x640x24", self,
                           std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
                          {std::string(kInnerRunVariable) + "=1"}, error))
      << error;
  inner.CloseInput();
  inner.ReadToEnd(120s);
  const ChildProcess::Ending ending = inner.Wait(10s);
  EXPECT_TRUE(ending.ended && ending.exitCode == 0) << inner.output();
}

// One test's sample engine, with a registry of its own, and the real
// VESKDebugger on the display.
struct Session {
  testsupport::TestFolder testFolder{"debugger_display"};  // removed when the session goes
  const fs::path& folder = testFolder.path();
  std::string game;
  enginesim::EngineServerProcess engine;
  std::unique_ptr<engine::CommandRunner> probe;
  ChildProcess program;
  std::string window;  // the main window's X id

  // The engine's reply to `text` ("FAILED: " and the error when it failed).
  std::string Ask(const std::string& text) {
    std::string reply;
    return probe->Execute(text, reply, true) ? reply : "FAILED: " + reply;
  }
  // Focuses the main window and types `keys` one after the other.
  void Press(const std::vector<std::string>& keys, int delayMs = 120) {
    RunTool("xdotool", {"windowfocus", "--sync", window});
    std::vector<std::string> arguments = {"key", "--delay", std::to_string(delayMs)};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    RunTool("xdotool", arguments);
  }
  void Stop() {
    program.Signal(SIGTERM);
    program.Wait(5s);
    engine.Stop();
  }
};

// Starts the engine of a game named after `name` and the program, its
// window placements first written as `placements` (entry, value); waits for
// the main window.
void StartSession(const std::string& name, const std::vector<std::pair<const char*, std::string>>& placements,
                  Session& session) {
  session.game = name + " " + std::to_string(getpid());
  setenv("ZOETRIANS_REGISTRY", session.folder.c_str(), 1);
  std::string error;
  ASSERT_TRUE(session.engine.Start(session.game, session.folder.string(), {}, error)) << error;
  session.probe = std::make_unique<engine::CommandRunner>(session.game);
  for (const auto& [entry, value] : placements)
    ASSERT_TRUE(debugger::WriteProfileString(debugger::kWindowsSection, entry, value, error)) << error;
  ASSERT_TRUE(session.program.Start(testsupport::ProgramPath("VESKDebugger"), {},
                                    {"ZOETRIANS_REGISTRY=" + session.folder.string(), "QT_QPA_PLATFORM=xcb"},
                                    error))
      << error;
  bool found = false;
  const std::string window =
      RunTool("xdotool", {"search", "--sync", "--name", "VESK Debugger - " + session.game}, &found);
  ASSERT_TRUE(found) << "the main window did not appear";
  session.window = window.substr(0, window.find('\n'));
}

TEST(RealDisplay, KeysPauseDriveShowTheMonitorAndKill) {
  if (!std::getenv(kInnerRunVariable)) {
    if (DisplayToolsMissing()) GTEST_SKIP() << kDisplayToolsMissingText;
    RunUnderXvfb();
    return;
  }

  Session session;
  // Side by side on the screen.
  StartSession("Display",
               {{debugger::kMainEntry, "0,1,-1,-1,-1,-1,10,10,430,620"},
                {debugger::kMonitorEntry, "0,1,-1,-1,-1,-1,440,10,990,620"}},
               session);
  if (::testing::Test::HasFatalFailure()) return;
  const auto ask = [&session](const std::string& text) { return session.Ask(text); };
  const auto press = [&session](const std::string& keys) { session.Press({keys}, 80); };
  const auto pressAll = [&session](const std::vector<std::string>& keys) { session.Press(keys); };

  press("p");
  EXPECT_TRUE(WaitFor([&] { return ask("outv paws") == "1"; })) << "P did not pause";
  press("p");
  EXPECT_TRUE(WaitFor([&] { return ask("outv paws") == "0"; })) << "P did not play";

  press("d");  // the debugger pauses the engine and steps it every 250 ms
  EXPECT_TRUE(WaitFor([&] { return ask("outv paws") == "1"; })) << "D did not drive";
  const int ticks = std::atoi(ask("outv wtik").c_str());
  EXPECT_TRUE(WaitFor([&] { return std::atoi(ask("outv wtik").c_str()) >= ticks + 2; }))
      << "no steps while driving";

  press("m");
  EXPECT_TRUE(WaitFor([] {
    bool shown = false;
    RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Monitor$"}, &shown);
    return shown;
  })) << "M did not show the monitor";

  // Select the lamp, agent 1000 (family 1, genus 1, species 100), open a
  // branch of the critters on the way, and kill it.
  pressAll({"Home", "Right", "Down", "Right", "Down", "Right", "Down"});
  ASSERT_EQ(ask("doif agnt 1000 eq null outv 0 else outv 1 endi"), "1");
  press("ctrl+k");
  EXPECT_TRUE(WaitFor([&] { return ask("doif agnt 1000 eq null outv 0 else outv 1 endi") == "0"; }))
      << "Ctrl+K did not kill the selected agent";

  // The filter: Ctrl+F, a unique id, Enter back to the tree, whose only
  // branch leads to that agent; Ctrl+K kills it.
  const std::string victim = ask("enum 2 13 5000 outv unid stop next");
  ASSERT_EQ(ask("doif agnt " + victim + " eq null outv 0 else outv 1 endi"), "1");
  press("ctrl+f");
  RunTool("xdotool", {"type", "--delay", "60", victim});
  pressAll({"Return", "Home", "Down", "Down", "Down"});
  press("ctrl+k");
  EXPECT_TRUE(WaitFor([&] { return ask("doif agnt " + victim + " eq null outv 0 else outv 1 endi") == "0"; }))
      << "the filter did not lead to agent " << victim;
  press("ctrl+f");
  press("Escape");  // the whole tree again

  // The console line under the monitor: its VESK reaches the engine.
  bool found = false;
  const std::string monitor = RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Monitor$"}, &found);
  ASSERT_TRUE(found);
  const std::string monitorId = monitor.substr(0, monitor.find('\n'));
  RunTool("xdotool", {"windowfocus", "--sync", monitorId});
  RunTool("xdotool", {"type", "--delay", "40", "sets game \"console\" \"typed\""});
  RunTool("xdotool", {"key", "Return"});
  EXPECT_TRUE(WaitFor([&] { return ask("outs game \"console\"") == "typed"; }))
      << "the console line did not reach the engine";

  if (const char* shot = std::getenv("ZOETRIANS_SCREENSHOT")) {
    // The filter in use (family 2), opened all the way down, an agent
    // selected, and a burst of fast drive so that the monitor fills with
    // trace and the status bar shows the world's tick.
    press("ctrl+f");
    RunTool("xdotool", {"type", "--delay", "60", "2 *"});
    press("Return");
    pressAll({"Home", "asterisk", "Down", "Down", "Down", "Down", "Down", "Down", "Down"});
    press("f");
    std::this_thread::sleep_for(1500ms);
    press("f");
    std::this_thread::sleep_for(1s);
    static int argc = 1;
    static char name[] = "debugger_display_test";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1000, 630);
    EXPECT_TRUE(screen.save(shot, "PNG")) << shot;
  }

  session.Stop();
}

// G opens the global watch window; Enter on a critter in the tree opens its
// watch window, which shows the critter's script once the game runs. With
// ZOETRIANS_WATCH_SCREENSHOT set to a file name the critter's window is saved
// there.
TEST(RealDisplay, GlobalWatchAndACrittersWatchWindow) {
  if (!std::getenv(kInnerRunVariable)) {
    if (DisplayToolsMissing()) GTEST_SKIP() << kDisplayToolsMissingText;
    RunUnderXvfb();
    return;
  }
  Session session;
  StartSession("Watch display", {{debugger::kMainEntry, "0,1,-1,-1,-1,-1,10,10,330,620"}}, session);
  if (::testing::Test::HasFatalFailure()) return;
  const auto ask = [&session](const std::string& text) { return session.Ask(text); };
  const auto press = [&session](const std::vector<std::string>& keys) { session.Press(keys); };
  // The visible window whose title matches `pattern`, or "".
  const auto visible = [](const std::string& pattern) {
    bool shown = false;
    const std::string found = RunTool("xdotool", {"search", "--onlyvisible", "--name", pattern}, &shown);
    return shown ? found.substr(0, found.find('\n')) : std::string();
  };

  press({"g"});
  EXPECT_TRUE(WaitFor([&] { return !visible("^Watch - Global$").empty(); })) << "G opened no global watch";
  RunTool("xdotool", {"windowmove", "--sync", visible("^Watch - Global$"), "600", "400"});

  // Paused, the tree stays as it is: family 2 opened all the way down, then
  // genus 3 (species 7 with two pieces of food), genus 13, species 5000 and
  // its first critter.
  press({"p"});
  ASSERT_TRUE(WaitFor([&] { return ask("outv paws") == "1"; }));
  ASSERT_EQ(ask("outv totl 2 3 7"), "2");
  press({"Home", "Down", "asterisk", "Down", "Down", "Down", "Down", "Down", "Down", "Down"});
  press({"Return"});
  std::string critter;
  EXPECT_TRUE(WaitFor([&] {
    return !(critter = visible("^Watch - <2,13,5000> \\[targ agnt [0-9]+\\]$")).empty();
  })) << "Enter on a critter opened no watch window";
  ASSERT_FALSE(critter.empty());
  press({"p"});
  ASSERT_TRUE(WaitFor([&] { return ask("outv paws") == "0"; }));
  // The source view widens the critter's window beyond the global one.
  const auto width = [](const std::string& id) {
    const std::string geometry = RunTool("xdotool", {"getwindowgeometry", id});
    const size_t at = geometry.find("Geometry: ");
    return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + 10);
  };
  EXPECT_GT(width(critter), width(visible("^Watch - Global$")));

  if (const char* shot = std::getenv("ZOETRIANS_WATCH_SCREENSHOT")) {
    RunTool("xdotool", {"windowsize", "--sync", critter, "640", "380"});
    RunTool("xdotool", {"windowmove", "--sync", critter, "340", "10"});
    std::this_thread::sleep_for(2500ms);  // two refreshes: the script and its running command
    static int argc = 1;
    static char name[] = "debugger_display_test";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(std::stoul(critter));
    EXPECT_TRUE(picture.save(shot, "PNG")) << shot;
  }

  session.Stop();
}

}  // namespace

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

// The full path of `program` found on $PATH, or "".
std::string OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// Runs a program to its end; its standard output, or "" when it failed.
std::string RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                bool* ok = nullptr) {
  ChildProcess child;
  std::string error;
  if (!child.Start(OnPath(program), arguments, {}, error)) {
    if (ok) *ok = false;
    return "";
  }
  child.CloseInput();
  child.ReadToEnd(20s);
  const ChildProcess::Ending ending = child.Wait(5s);
  if (ok) *ok = ending.ended && ending.exitCode == 0;
  return child.output();
}

// Waits up to five seconds for `condition`.
bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 100; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

TEST(RealDisplay, KeysPauseDriveShowTheMonitorAndKill) {
  if (!std::getenv(kInnerRunVariable)) {
    if (OnPath("xvfb-run").empty() || OnPath("xdotool").empty()) {
      GTEST_SKIP() << "xvfb-run or xdotool is missing (Debian packages xvfb and xdotool): the "
                      "real-display test of VESKDebugger cannot run here";
    }
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    ChildProcess inner;
    std::string error;
    ASSERT_TRUE(inner.Start(OnPath("xvfb-run"),
                            {"-a", "-s", "-screen 0 1000x640x24", self,
                             "--gtest_filter=RealDisplay.*"},
                            {std::string(kInnerRunVariable) + "=1"}, error))
        << error;
    inner.CloseInput();
    inner.ReadToEnd(120s);
    const ChildProcess::Ending ending = inner.Wait(10s);
    EXPECT_TRUE(ending.ended && ending.exitCode == 0) << inner.output();
    return;
  }

  const fs::path folder = testsupport::FreshTestFolder("debugger_display");
  const std::string game = "Display " + std::to_string(getpid());
  setenv("ZOETRIANS_REGISTRY", folder.c_str(), 1);
  enginesim::EngineServerProcess engine;
  std::string error;
  ASSERT_TRUE(engine.Start(game, folder.string(), {}, error)) << error;
  engine::CommandRunner probe(game);
  const auto ask = [&probe](const std::string& text) {
    std::string reply;
    return probe.Execute(text, reply, true) ? reply : "FAILED: " + reply;
  };
  // Side by side on the screen.
  ASSERT_TRUE(debugger::WriteProfileString(debugger::kWindowsSection, debugger::kMainEntry,
                                           "0,1,-1,-1,-1,-1,10,10,430,620", error));
  ASSERT_TRUE(debugger::WriteProfileString(debugger::kWindowsSection, debugger::kMonitorEntry,
                                           "0,1,-1,-1,-1,-1,440,10,990,620", error));

  ChildProcess program;
  ASSERT_TRUE(program.Start(testsupport::ProgramPath("VESKDebugger"), {},
                            {"ZOETRIANS_REGISTRY=" + folder.string(), "QT_QPA_PLATFORM=xcb"},
                            error))
      << error;
  bool found = false;
  std::string window =
      RunProgram("xdotool", {"search", "--sync", "--name", "VESK Debugger - " + game}, &found);
  ASSERT_TRUE(found) << "the main window did not appear";
  window = window.substr(0, window.find('\n'));
  const auto press = [&window](const std::string& keys) {
    RunProgram("xdotool", {"windowfocus", "--sync", window});
    RunProgram("xdotool", {"key", "--delay", "80", keys});
  };
  const auto pressAll = [&window](const std::vector<std::string>& keys) {
    RunProgram("xdotool", {"windowfocus", "--sync", window});
    std::vector<std::string> arguments = {"key", "--delay", "120"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    RunProgram("xdotool", arguments);
  };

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
    RunProgram("xdotool", {"search", "--onlyvisible", "--name", "^Monitor$"}, &shown);
    return shown;
  })) << "M did not show the monitor";

  // Select the lamp, agent 1000 (family 1, genus 1, species 100), open a
  // branch of the critters on the way, and kill it.
  pressAll({"Home", "Right", "Down", "Right", "Down", "Right", "Down"});
  ASSERT_EQ(ask("doif agnt 1000 eq null outv 0 else outv 1 endi"), "1");
  press("ctrl+k");
  EXPECT_TRUE(WaitFor([&] { return ask("doif agnt 1000 eq null outv 0 else outv 1 endi") == "0"; }))
      << "Ctrl+K did not kill the selected agent";

  if (const char* shot = std::getenv("ZOETRIANS_SCREENSHOT")) {
    // Family 2 opened all the way down, an agent selected, and a burst of
    // fast drive so that the monitor fills with trace.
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

  program.Signal(SIGTERM);
  program.Wait(5s);
  engine.Stop();
  fs::remove_all(folder);
}

}  // namespace

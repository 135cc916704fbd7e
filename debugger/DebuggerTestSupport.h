#pragma once

// For the debugger's window tests: one offscreen application for the test
// program, a sample engine of the test's own (as a child process for a
// main window, or served on a thread of the test), the sample game's syntax
// description, a stand-in for the main window as a watch window sees it,
// and the one fixture, DebuggerTest.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "debugger/CMainFrame.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/EngineLink.h"
#include "debugger/MessageBox.h"
#include "debugger/WatchHost.h"
#include "engine/CommandRunner.h"
#include "enginesim/EngineServer.h"
#include "enginesim/EngineServerProcess.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace debugger {

// The test program's application, created on first use, offscreen.
inline QApplication& TestApplication() {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "debugger_test";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The sample game's syntax description, loaded once.
inline const archive::SyntaxDescription& SampleSyntax() {
  static archive::SyntaxDescription* syntax = [] {
    auto* s = new archive::SyntaxDescription();
    std::string error;
    if (!s->Load(testsupport::SampleSyntaxPath(), error)) ADD_FAILURE() << "sample syntax: " << error;
    return s;
  }();
  return *syntax;
}

// The program's link over whatever runner `runner` holds at the time of a
// call (a test may restart its engine under a living window), recording
// every text it is asked to run in `sent`.
class RecordingLink : public EngineLink {
 public:
  RecordingLink(const std::unique_ptr<engine::CommandRunner>& runner, std::vector<std::string>& sent)
      : runner_(runner), sent_(sent) {}
  bool Execute(const std::string& text, std::string& reply) override {
    sent_.push_back(text);
    return RunnerLink(*runner_).Execute(text, reply);
  }
  std::string FetchScriptSource(std::uint8_t family, std::uint8_t genus, std::uint16_t species,
                                std::uint16_t event, int& prefixLength) override {
    return RunnerLink(*runner_).FetchScriptSource(family, genus, species, event, prefixLength);
  }

 private:
  const std::unique_ptr<engine::CommandRunner>& runner_;
  std::vector<std::string>& sent_;
};

// The sample engine serving a game of the running test's own name on a
// thread of this process. Its world is paused from the start, so it moves
// only when the test ticks it.
class SampleEngine {
 public:
  explicit SampleEngine(const std::string& worldFile = "") {
    gameName_ = "watch_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    enginesim::ServerOptions options;
    options.gameName = gameName_;
    options.worldFile = worldFile;
    std::string error;
    server_ = std::make_unique<enginesim::EngineServer>();
    if (!server_->Start(options, error)) {
      ADD_FAILURE() << "engine: " << error;
      return;
    }
    thread_ = std::thread([this] { server_->Run(stop_); });
    runner_ = std::make_unique<engine::CommandRunner>(gameName_);
    link_ = std::make_unique<RunnerLink>(*runner_);
    Run(DrivePauseText());
  }
  ~SampleEngine() { Stop(); }

  // Ends the engine; its objects go, so later requests cannot connect.
  void Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
    server_.reset();
  }

  // Runs `text`; the reply, or "FAILED: " and the error.
  std::string Run(const std::string& text) {
    std::string reply;
    if (!runner_->Execute(text, reply, true)) return "FAILED: " + reply;
    return reply;
  }

  EngineLink& link() { return *link_; }
  const std::string& gameName() const { return gameName_; }

 private:
  std::string gameName_;
  std::unique_ptr<enginesim::EngineServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::unique_ptr<engine::CommandRunner> runner_;
  std::unique_ptr<RunnerLink> link_;
};

// The main window as a watch window sees it, over an engine link.
class FakeHost : public WatchHost {
 public:
  explicit FakeHost(EngineLink& engine) : engine_(engine) {}

  void RegisterWatch(WatchWindow* watch) override { watches.push_back(watch); }
  void UnregisterWatch(WatchWindow* watch) override { std::erase(watches, watch); }
  void RefreshAll() override {
    ++refreshes;
    std::string reply;
    followedId = engine_.Execute(PollFollowedText(), reply) ? LeadingInteger(reply).value_or(-1) : -1;
    for (WatchWindow* watch : std::vector<WatchWindow*>(watches)) watch->RefreshValues();
  }
  std::int32_t FollowedId() const override { return followedId; }
  void OpenWatch(const AgentKey& key, const std::string& target, const std::string& name) override {
    opened.push_back({key, target, name});
  }
  // P toggles the pause, as the main window's shortcut does.
  bool ForwardKey(int key, int modifiers) override {
    forwarded.push_back({key, modifiers});
    if (key != Qt::Key_P) return false;
    std::string reply;
    engine_.Execute(PauseToggleText(), reply);
    return true;
  }

  struct Opened {
    AgentKey key;
    std::string target;
    std::string name;
  };
  std::vector<WatchWindow*> watches;
  std::vector<Opened> opened;
  std::vector<std::pair<int, int>> forwarded;
  std::int32_t followedId = -1;
  int refreshes = 0;

 private:
  EngineLink& engine_;
};

// The one fixture: the application, a registry and folder of the test's
// own, message boxes recorded in `messages`; on request a sample engine
// process and a main window on it whose every VESK text lands in `sent`.
class DebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    gameName = "Debugger " + std::to_string(getpid());
    setenv("ZOETRIANS_REGISTRY", folder.c_str(), 1);
    SetMessageBoxHook([this](const std::string& caption, const std::string& text) {
      messages.push_back(caption + ": " + text);
    });
  }
  void TearDown() override {
    frame.reset();
    SetMessageBoxHook({});
    engine.Stop();
  }

  // Starts the sample engine for this test's game; `paused` pauses it so
  // that its world moves only when told.
  void StartEngine(bool paused = true) {
    std::string error;
    ASSERT_TRUE(engine.Start(gameName, folder.string(), {}, error)) << error;
    runner = std::make_unique<engine::CommandRunner>(gameName);
    probe = std::make_unique<engine::CommandRunner>(gameName);
    if (paused) Probe(DrivePauseText());
  }

  // Runs `text` on the engine past the debugger; the reply ("FAILED: ..."
  // when the engine refused it).
  std::string Probe(const std::string& text) {
    std::string reply;
    if (!probe->Execute(text, reply, true)) return "FAILED: " + reply;
    return reply;
  }

  // A main window on the engine; every text it sends lands in `sent`.
  void CreateFrame() {
    const std::string programFolder = (folder / "bin").string();
    std::filesystem::create_directories(programFolder);
    frame = std::make_unique<CMainFrame>(
        CMainFrame::Environment{link, SampleSyntax(), programFolder, gameName, [] { return true; }});
    sent.clear();
  }

  // The test's own folder (the registry and the engine's game live in it),
  // removed after the test.
  testsupport::TestFolder testFolder{"debugger_test"};
  const std::filesystem::path& folder = testFolder.path();
  std::string gameName;
  enginesim::EngineServerProcess engine;
  std::unique_ptr<engine::CommandRunner> runner;  // the debugger's
  std::unique_ptr<engine::CommandRunner> probe;   // the test's own look at the engine
  std::vector<std::string> sent;
  RecordingLink link{runner, sent};  // the debugger's road to `runner`
  std::unique_ptr<CMainFrame> frame;
  std::vector<std::string> messages;
};

}  // namespace debugger

#pragma once

// What the watch window tests share: the offscreen application, the sample
// engine served in this process, and a small stand-in for the main window.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "debugger/DebuggerTestSupport.h"
#include "debugger/WatchHost.h"
#include "debugger/WatchTexts.h"
#include "engine/CommandRunner.h"
#include "enginesim/EngineServer.h"
#include "testsupport/Programs.h"

namespace debugger_test {

// The one application of the test program.
inline QApplication& App() { return debugger::TestApplication(); }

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
    Run("dbg: paws");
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

  engine::CommandRunner& runner() { return *runner_; }
  const std::string& gameName() const { return gameName_; }

 private:
  std::string gameName_;
  std::unique_ptr<enginesim::EngineServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::unique_ptr<engine::CommandRunner> runner_;
};

// The main window as a watch window sees it, over a real engine.
class FakeHost : public debugger::WatchHost {
 public:
  explicit FakeHost(engine::CommandRunner& runner) : runner_(runner) {}

  void RegisterWatch(debugger::WatchWindow* watch) override { watches.push_back(watch); }
  void UnregisterWatch(debugger::WatchWindow* watch) override {
    watches.erase(std::remove(watches.begin(), watches.end(), watch), watches.end());
  }
  void RefreshAll() override {
    ++refreshes;
    std::string reply;
    followedId = -1;
    if (runner_.Execute("doif tack eq null outv -1 else targ tack outv unid endi", reply, true))
      followedId = std::atoi(reply.c_str());
    for (debugger::WatchWindow* watch : std::vector<debugger::WatchWindow*>(watches)) watch->RefreshValues();
  }
  std::int32_t FollowedId() const override { return followedId; }
  void OpenWatch(const debugger::AgentKey& key, const std::string& target, const std::string& name) override {
    opened.push_back({key, target, name});
  }
  // P toggles the pause, as the main window's shortcut does.
  bool ForwardKey(int key, int modifiers) override {
    forwarded.push_back({key, modifiers});
    if (key != Qt::Key_P) return false;
    std::string reply;
    runner_.Execute("doif paws = 1 dbg: play else dbg: paws endi", reply, true);
    return true;
  }

  struct Opened {
    debugger::AgentKey key;
    std::string target;
    std::string name;
  };
  std::vector<debugger::WatchWindow*> watches;
  std::vector<Opened> opened;
  std::vector<std::pair<int, int>> forwarded;
  std::int32_t followedId = -1;
  int refreshes = 0;

 private:
  engine::CommandRunner& runner_;
};

}  // namespace debugger_test

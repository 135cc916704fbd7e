#pragma once

// For the debugger's window tests: one offscreen application for the test
// program, and a sample engine of its own for every test with a main window
// on it whose every VESK text is recorded.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "debugger/CMainFrame.h"
#include "debugger/MessageBox.h"
#include "engine/CommandRunner.h"
#include "enginesim/EngineServerProcess.h"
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
    if (paused) Probe("dbg: paws");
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
    CMainFrame::Environment environment;
    environment.execute = [this](const std::string& text, std::string& reply) {
      sent.push_back(text);
      return runner->Execute(text, reply, true);
    };
    environment.programFolder = (folder / "bin").string();
    std::filesystem::create_directories(environment.programFolder);
    environment.openWatch = [this](const AgentKey& key, const std::string& target, const std::string& name) {
      openedWatches.push_back({key, target, name});
    };
    frame = std::make_unique<CMainFrame>(std::move(environment));
    sent.clear();
  }

  struct OpenedWatch {
    AgentKey key;
    std::string target;
    std::string name;
  };

  // The test's own folder (the registry and the engine's game live in it),
  // removed after the test.
  testsupport::TestFolder testFolder{"debugger_test"};
  const std::filesystem::path& folder = testFolder.path();
  std::string gameName;
  enginesim::EngineServerProcess engine;
  std::unique_ptr<engine::CommandRunner> runner;  // the debugger's
  std::unique_ptr<engine::CommandRunner> probe;   // the test's own look at the engine
  std::unique_ptr<CMainFrame> frame;
  std::vector<std::string> sent;
  std::vector<std::string> messages;
  std::vector<OpenedWatch> openedWatches;
};

}  // namespace debugger

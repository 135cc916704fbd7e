#pragma once

// Helpers shared by the engine link's tests: a registry folder and game
// names of the test's own, and an engine side in a child process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ChannelLayout.h"
#include "engine/EngineHost.h"
#include "engine/EngineProcess.h"
#include "platform/SharedObject.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace engine::testing {

// Why a test that forks an engine with a handler of its own skips on
// Windows.
inline constexpr char kNeedsFork[] =
    "forks an engine with a handler of its own, which Windows cannot; there ChannelProcesses_test and the "
    "console tests run engines as programs";

// Points ZOETRIANS_REGISTRY at a fresh folder, hands out game names that no
// one else uses, and cleans up engines and objects at the end.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("ZOETRIANS_REGISTRY", registry.string().c_str(), 1); }
  void TearDown() override {
    while (!children.empty()) StopEngine(children.back());
    for (const std::string& game : games) RemoveObjects(game);
    ::unsetenv("ZOETRIANS_REGISTRY");
  }

  std::string NewGame() {
    std::string game = "enginetest" + std::to_string(::getpid()) + "_" + std::to_string(games.size());
    games.push_back(game);
    return game;
  }

  static void RemoveObjects(const std::string& game) {
    for (const char* suffix : {"_mutex", "_request", "_result", "_mem"})
      platform::RemoveSharedObject(game + suffix);
  }

  // Forks an engine for `game` that serves requests with `handler` until it
  // is killed; returns once its objects exist. Call before starting threads.
  pid_t StartEngine(const std::string& game, uint32_t capacity, EngineHost::Handler handler) {
    const pid_t child = StartEngineProcess(game, capacity, handler);
    if (child > 0) children.push_back(child);
    return child;
  }

  // Kills an engine started by StartEngine and reaps it (its objects stay,
  // as a crashed engine leaves them).
  void StopEngine(pid_t child) {
    if (child <= 0) return;
    StopEngineProcess(child);
    std::erase(children, child);
  }

  // The registry folder: named for this test alone but not created (tests
  // create it when they need it), removed after the test.
  testsupport::TestFolder registryFolder{"engine_registry", false};
  const std::filesystem::path& registry = registryFolder.path();
  std::vector<std::string> games;
  std::vector<pid_t> children;
};

}  // namespace engine::testing

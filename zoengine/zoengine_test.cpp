/*
 * Exercises the zoengine C interface against a sample engine process that each test starts under
 * its own game name and registry folder. A client connects by game name to get an integer handle,
 * executes text through it, and fetches the reply in two calls: first with a null buffer to learn
 * the size, then with a buffer of that size. Disconnect zeroes the handle. The tests cover every
 * error code the interface returns: no engine, bad argument, bad handle, engine error and not
 * answered. They also check reply truncation, stale and forged handles, engines that stop or are
 * restarted, requests larger than the engine's block, and disconnecting while another thread is
 * executing.
 */
#include "zoengine/zoengine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "enginesim/EngineServerProcess.h"
#include "testsupport/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs the sample engine for a game of this test's own, with a registry
// folder of its own, and points the library at that registry.
class ZoengineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable is set before any library call so the library finds games in this test's own
    // folder; the last argument overwrites any value inherited from the environment.
    setenv("ZOETRIANS_REGISTRY", registry.string().c_str(), 1);
    // The process id keeps test processes that run at the same time from registering the same
    // game.
    gameName = "zoengine " + std::to_string(getpid());
  }
  void TearDown() override { engine.Stop(); }

  void StartEngine(const std::vector<std::string>& arguments = {}) {
    std::string error;
    // ASSERT in a helper returns only from the helper, so the calling test goes on even if the
    // engine failed to start.
    ASSERT_TRUE(engine.Start(gameName, registry.string(), arguments, error)) << error;
  }

  // Executes `text` and returns the reply; `result` gets the execution's code.
  std::string Run(int32_t handle, const std::string& text, int32_t& result) {
    result = ZoetriansExecute(handle, text.c_str());
    // With a null buffer and size 0 the call returns the bytes needed, including the terminator:
    // "hello" needs 6, and an empty reply needs 1.
    const int32_t size = ZoetriansResult(handle, nullptr, 0);
    EXPECT_GE(size, 1);
    // The buffer is prefilled with 'x' so the check below fails if the copy leaves out the
    // terminator.
    std::string reply(static_cast<size_t>(size), 'x');
    ZoetriansResult(handle, reply.data(), size);
    EXPECT_EQ(reply.back(), '\0');
    // The reply is cut at its first NUL; other control characters such as the \r in "a\rb" are
    // kept.
    reply.resize(reply.find('\0'));
    return reply;
  }

  // This member must stay declared above registry, which binds to its path during member
  // initialization.
  testsupport::TestFolder registryFolder{"zoengine_registry"};  // removed after the test
  const fs::path& registry = registryFolder.path();
  std::string gameName;
  enginesim::EngineServerProcess engine;
};

TEST_F(ZoengineTest, LastGameReadsTheRegisteredGameAndReportsWhatDoesNotFit) {
  char name[64] = "junk";
  // With no engine registered the call still clears the buffer to an empty string.
  EXPECT_EQ(ZoetriansLastGame(name, sizeof name), ZOETRIANS_NO_ENGINE);
  EXPECT_STREQ(name, "");

  StartEngine();
  EXPECT_EQ(ZoetriansLastGame(name, sizeof name), ZOETRIANS_OK);
  EXPECT_EQ(name, gameName);

  char small[5];
  // A 5-byte buffer holds the first 4 characters and a NUL, and the call reports the misfit with
  // BAD_ARGUMENT.
  EXPECT_EQ(ZoetriansLastGame(small, sizeof small), ZOETRIANS_BAD_ARGUMENT);
  EXPECT_EQ(std::string(small), gameName.substr(0, 4));
  EXPECT_EQ(ZoetriansLastGame(nullptr, 10), ZOETRIANS_BAD_ARGUMENT);
  EXPECT_EQ(ZoetriansLastGame(small, 0), ZOETRIANS_BAD_ARGUMENT);
}

TEST_F(ZoengineTest, ConnectToAGameWithoutEngineFails) {
  int32_t handle = 77;
  EXPECT_EQ(ZoetriansConnect(gameName.c_str(), &handle), ZOETRIANS_NO_ENGINE);
  // A failed connect zeroes the handle even though it held 77 beforehand.
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(ZoetriansConnect(nullptr, &handle), ZOETRIANS_BAD_ARGUMENT);
  EXPECT_EQ(ZoetriansConnect(gameName.c_str(), nullptr), ZOETRIANS_BAD_ARGUMENT);
  // Closing the never-opened handle is harmless.
  EXPECT_EQ(ZoetriansDisconnect(&handle), ZOETRIANS_BAD_HANDLE);
  EXPECT_EQ(ZoetriansDisconnect(nullptr), ZOETRIANS_BAD_ARGUMENT);
}

TEST_F(ZoengineTest, ExecutesAndFetchesRepliesWithTheirCodes) {
  StartEngine();
  int32_t handle = 0;
  ASSERT_EQ(ZoetriansConnect(gameName.c_str(), &handle), ZOETRIANS_OK);
  EXPECT_NE(handle, 0);

  // Before any execution the reply is empty.
  EXPECT_EQ(ZoetriansResult(handle, nullptr, 0), 1);

  const struct {
    const char* text;
    int32_t result;
    const char* reply;  // null: any non-empty text
  } cases[] = {
      {"outs \"hello\"", ZOETRIANS_OK, "hello"},
      {"outs \"a\\rb\"", ZOETRIANS_OK, "a\rb"},
      {"", ZOETRIANS_OK, ""},
      {"outs \"\"", ZOETRIANS_OK, ""},
      {"outv 3", ZOETRIANS_OK, "3"},
      {"no such command", ZOETRIANS_ENGINE_ERROR, nullptr},
  };
  for (const auto& c : cases) {
    int32_t result = -1;
    const std::string reply = Run(handle, c.text, result);
    EXPECT_EQ(result, c.result) << c.text;
    if (c.reply != nullptr) {
      EXPECT_EQ(reply, c.reply) << c.text;
    } else {
      EXPECT_FALSE(reply.empty()) << c.text;
    }
  }

  // A buffer too small gets the reply's start and a code.
  ZoetriansExecute(handle, "outs \"hello\"");
  char small[3] = {'x', 'x', 'x'};
  // Three bytes hold "he" and the terminator; the call returns BAD_ARGUMENT rather than a size.
  EXPECT_EQ(ZoetriansResult(handle, small, sizeof small), ZOETRIANS_BAD_ARGUMENT);
  EXPECT_STREQ(small, "he");
  EXPECT_EQ(ZoetriansResult(handle, small, -1), ZOETRIANS_BAD_ARGUMENT);
  EXPECT_EQ(ZoetriansExecute(handle, nullptr), ZOETRIANS_BAD_ARGUMENT);

  EXPECT_EQ(ZoetriansDisconnect(&handle), ZOETRIANS_OK);
  EXPECT_EQ(handle, 0);
}

TEST_F(ZoengineTest, StaleAndForgedHandlesGiveTheBadHandleCode) {
  StartEngine();
  int32_t handle = 0;
  ASSERT_EQ(ZoetriansConnect(gameName.c_str(), &handle), ZOETRIANS_OK);
  const int32_t stale = handle;
  ASSERT_EQ(ZoetriansDisconnect(&handle), ZOETRIANS_OK);
  int32_t other = 0;
  // Even if other reuses the old slot, the test requires stale to be rejected.
  ASSERT_EQ(ZoetriansConnect(gameName.c_str(), &other), ZOETRIANS_OK);  // may reuse the slot

  for (int32_t bad : {stale, 0, -1, 1, other + 1, INT32_MAX}) {
    EXPECT_EQ(ZoetriansExecute(bad, "outs \"x\""), ZOETRIANS_BAD_HANDLE) << bad;
    // A size query on a bad handle still reports 1, the size of an empty reply.
    EXPECT_EQ(ZoetriansResult(bad, nullptr, 0), 1) << bad;
    char text[4] = "abc";
    EXPECT_EQ(ZoetriansResult(bad, text, sizeof text), ZOETRIANS_BAD_HANDLE) << bad;
    EXPECT_STREQ(text, "") << bad;
    int32_t copy = bad;
    EXPECT_EQ(ZoetriansDisconnect(&copy), ZOETRIANS_BAD_HANDLE) << bad;
  }
  // The good connection is untouched by all that.
  int32_t result = -1;
  EXPECT_EQ(Run(other, "outs \"still here\"", result), "still here");
  EXPECT_EQ(result, ZOETRIANS_OK);
  ZoetriansDisconnect(&other);
}

// An engine that stops, or is killed and leaves its objects behind, is no
// engine; a restarted one is reached again through the same handle.
TEST_F(ZoengineTest, EngineThatEndsGivesNoAnswerAndARestartedOneIsReachedAgain) {
  // Each pass starts a fresh engine, so killed and stopped engines are checked independently.
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "stopped");
    StartEngine();
    int32_t handle = 0;
    ASSERT_EQ(ZoetriansConnect(gameName.c_str(), &handle), ZOETRIANS_OK);
    if (killed)
      engine.Kill();
    else
      engine.Stop();

    int32_t result = -1;
    EXPECT_EQ(Run(handle, "outs \"x\"", result), "");
    // The first call after the engine ends may be either unanswered or find no engine; the second
    // must find no engine.
    EXPECT_TRUE(result == ZOETRIANS_NOT_ANSWERED || result == ZOETRIANS_NO_ENGINE) << result;
    EXPECT_EQ(Run(handle, "outs \"x\"", result), "");
    EXPECT_EQ(result, ZOETRIANS_NO_ENGINE);
    int32_t other = 77;
    EXPECT_EQ(ZoetriansConnect(gameName.c_str(), &other), ZOETRIANS_NO_ENGINE);
    EXPECT_EQ(other, 0);

    StartEngine();
    // The old handle reaches the restarted engine without a new connect.
    EXPECT_EQ(Run(handle, "outs \"back\"", result), "back");
    EXPECT_EQ(result, ZOETRIANS_OK);
    ZoetriansDisconnect(&handle);
    engine.Stop();
  }
}

TEST_F(ZoengineTest, RequestLargerThanTheEnginesBlockIsNotAnswered) {
  // A 64-byte block is smaller than the 100-character request sent below.
  StartEngine({"--capacity", "64"});
  int32_t handle = 0;
  ASSERT_EQ(ZoetriansConnect(gameName.c_str(), &handle), ZOETRIANS_OK);
  int32_t result = -1;
  EXPECT_EQ(Run(handle, "outs \"" + std::string(100, 'y') + "\"", result), "");
  EXPECT_EQ(result, ZOETRIANS_NOT_ANSWERED);
  // A short request still succeeds, so the oversize one left the connection usable.
  EXPECT_EQ(Run(handle, "outs \"short\"", result), "short");
  EXPECT_EQ(result, ZOETRIANS_OK);
  ZoetriansDisconnect(&handle);
}

TEST_F(ZoengineTest, DisconnectFromAnotherThreadDuringExecutionsIsSafe) {
  StartEngine();
  for (int round = 0; round < 20; ++round) {
    int32_t handle = 0;
    ASSERT_EQ(ZoetriansConnect(gameName.c_str(), &handle), ZOETRIANS_OK);
    std::atomic<int> executions{0};
    std::atomic<int32_t> lastResult{ZOETRIANS_OK};
    // A jthread joins in its destructor, so a round ended early by a failed assertion doesn't
    // leave the worker running.
    std::jthread worker([&] {  // joined also when an assertion ends the round early
      // Works on a copy of the handle, as the console's main thread reads it.
      const int32_t mine = handle;
      for (;;) {
        const int32_t result = ZoetriansExecute(mine, "outs \"busy\"");
        const int32_t size = ZoetriansResult(mine, nullptr, 0);
        std::vector<char> reply(static_cast<size_t>(size));
        ZoetriansResult(mine, reply.data(), size);
        ++executions;
        lastResult = result;
        // The worker stops only once the handle is gone; every other code keeps it looping.
        if (result == ZOETRIANS_BAD_HANDLE) return;
      }
    });
    while (executions.load() < round % 5) std::this_thread::yield();
    EXPECT_EQ(ZoetriansDisconnect(&handle), ZOETRIANS_OK);
    worker.join();
    // The worker's final execution must have seen the disconnected handle.
    EXPECT_EQ(lastResult.load(), ZOETRIANS_BAD_HANDLE);
  }
  // The engine serves the next client as before.
  int32_t handle = 0;
  ASSERT_EQ(ZoetriansConnect(gameName.c_str(), &handle), ZOETRIANS_OK);
  int32_t result = -1;
  EXPECT_EQ(Run(handle, "outs \"ok\"", result), "ok");
  ZoetriansDisconnect(&handle);
}

}  // namespace

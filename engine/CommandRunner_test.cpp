/*
 * Tests CommandRunner against engines in a thread of this process or in forked processes. The
 * thread engine records each request with the length field the client wrote, read through a second
 * mapping of the block. Forked engines are stopped and restarted to check reconnection, and a
 * registry value feeds the game name to a WhichEngine-based runner. Each thread-engine test must
 * end with stop set and the thread joined before the base teardown.
 */
#include "engine/CommandRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/WhichEngine.h"
#include "engine/testing/EngineTest.h"
#include "platform/NamedMutex.h"
#include "platform/RegistryStore.h"

namespace engine {

using namespace std::chrono_literals;

namespace {

class CommandRunnerTest : public testing::EngineTest {
 protected:
  void TearDown() override {
    // The serving loop leaves only after seeing stop, so stop must be set before the join or the
    // join never returns.
    stop = true;
    if (server.joinable()) server.join();
    EngineTest::TearDown();
  }
  // Creates an engine for a new game served by a thread of this process;
  // every request is recorded with the length field the client wrote.
  std::string StartThreadEngine(uint32_t capacity, EngineReply answer) {
    const std::string game = NewGame();
    std::string error;
    EXPECT_TRUE(host.Create(game, capacity, error)) << error;
    // The request text alone does not show the length field, so the server reads it through this
    // second view of the block.
    EXPECT_TRUE(raw.Open(game + "_mem", channel::kHeaderSize));
    server = std::thread([this, answer] {
      while (!stop) {
        host.ServeOne(
            [&](std::string_view request) {
              requests.push_back(std::string(request));
              // Read inside the handler, before the engine writes its reply length into the same
              // field at kLengthOffset.
              lengths.push_back(channel::BlockView(raw.data(), raw.size()).ReadU32(channel::kLengthOffset));
              return answer;
            },
            20ms);
      }
    });
    return game;
  }

  EngineHost host;
  platform::SharedObject raw;  // a second view of the block, to see the length field
  std::vector<std::string> requests;
  std::vector<uint32_t> lengths;
  std::atomic<bool> stop{false};
  std::thread server;
};

TEST_F(CommandRunnerTest, ExecuteSendsTheTextWithItsZeroAndReturnsTheReply) {
  struct Case {
    std::string text;
    bool prefix;
    EngineReply answer;
    std::string sent;
    bool result;
  } cases[] = {
      {"", true, {0, ""}, "execute\n", true},
      {"outv 1", true, {0, "1"}, "execute\noutv 1", true},
      {"outv 1", false, {0, "1"}, "outv 1", true},
      {"bad", true, {5, "unknown command"}, "execute\nbad", false},
  };
  for (Case& c : cases) {
    // The previous case left stop set, so it is cleared before a fresh game and serving thread are
    // started.
    stop = false;
    requests.clear();
    lengths.clear();
    const std::string game = StartThreadEngine(64, c.answer);
    CommandRunner runner(game);
    std::string reply = "old reply";
    EXPECT_EQ(runner.Execute(c.text, reply, c.prefix), c.result) << c.text;
    // Even the status-5 case returns the engine's text, so reply always equals the answer text
    // here.
    EXPECT_EQ(reply, c.answer.text);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], c.sent);
    EXPECT_EQ(lengths[0], c.sent.size() + 1);  // the terminating zero travels along
    stop = true;
    server.join();
    raw.Close();
    // Destroying the host lets the next case create its objects anew.
    host.Destroy();
  }
}

TEST_F(CommandRunnerTest, FailureTexts) {
  std::string reply = "old";
  CommandRunner nobody(NewGame());
  EXPECT_FALSE(nobody.Execute("outv 1", reply, true));
  EXPECT_EQ(reply, "Initial connection failed");

  const std::string game = StartThreadEngine(16, {0, "ok"});
  CommandRunner runner(game);
  // With capacity 16, the 8 bytes of "execute\n", the text and the zero must fit: 8 x's need 17
  // bytes, 7 x's need exactly 16.
  EXPECT_FALSE(runner.Execute(std::string(8, 'x'), reply, true));  // 17 bytes > 16
  EXPECT_EQ(reply, "Start transaction failed");
  EXPECT_TRUE(runner.Execute(std::string(7, 'x'), reply, true));  // exactly 16
  EXPECT_EQ(reply, "ok");

  // Another client keeps the mutex past the 500 ms limit.
  std::atomic<bool> held{false};
  std::jthread busy([&] {
    platform::NamedMutex mutex;
    if (mutex.Open(game + "_mutex") && mutex.Wait(1000ms) == platform::NamedMutex::WaitResult::kAcquired) {
      held = true;
      std::this_thread::sleep_for(1500ms);  // well past the 500 ms limit, even on a loaded machine
      mutex.Release();
    }
    // held is also set when the mutex could not be taken, so the wait loop below always ends.
    held = true;
  });
  while (!held) std::this_thread::sleep_for(1ms);
  // The runner waits kMutexTimeout (500 ms) for the mutex and gives up while the thread still
  // holds it.
  EXPECT_FALSE(runner.Execute("outv 1", reply, true));
  EXPECT_EQ(reply, "Start transaction failed");
  busy.join();
  EXPECT_TRUE(runner.Execute("outv 1", reply, true));
  // Only the 7-x request and this last one were served.
  EXPECT_EQ(requests.size(), 2u);  // the refused requests never reached the engine
}

TEST_F(CommandRunnerTest, EngineRestartBetweenTwoExecutes) {
  if (testsupport::kOnWindows) GTEST_SKIP() << testing::kNeedsFork;
  const std::string game = NewGame();
  auto answer = [](std::string_view request) {
    return EngineReply{0, "pid " + std::to_string(::getpid()) + " " + std::string(request)};
  };
  pid_t first = StartEngine(game, 256, answer);
  ASSERT_GT(first, 0);
  CommandRunner runner(game);
  std::string reply;
  ASSERT_TRUE(runner.Execute("a", reply, true));
  EXPECT_EQ(reply, "pid " + std::to_string(first) + " execute\na");
  StopEngine(first);
  // The killed engine's objects are still there, but nobody serves them;
  // also not when its process id now names a live process (this one).
  EXPECT_FALSE(runner.Execute("b", reply, true));
  EXPECT_EQ(reply, "Initial connection failed");
  {
    platform::SharedObject stale;
    ASSERT_TRUE(stale.Open(game + "_mem", channel::kHeaderSize));
    // The block now names this live process as its engine, yet nothing serves it.
    channel::BlockView(stale.data(), stale.size()).WriteU32(channel::kProcessIdOffset, ::getpid());
  }
  EXPECT_FALSE(runner.Execute("b", reply, true));
  EXPECT_EQ(reply, "Initial connection failed");
  // The new engine takes over the same game's objects, and a per-request runner reaches it at its
  // next connection.
  pid_t second = StartEngine(game, 256, answer);
  ASSERT_GT(second, 0);
  ASSERT_TRUE(runner.Execute("c", reply, true));
  EXPECT_EQ(reply, "pid " + std::to_string(second) + " execute\nc");
}

TEST_F(CommandRunnerTest, KeptConnectionReconnectsAfterAFailedTransaction) {
  if (testsupport::kOnWindows) GTEST_SKIP() << testing::kNeedsFork;
  const std::string game = NewGame();
  auto answer = [](std::string_view) { return EngineReply{0, std::to_string(::getpid())}; };
  pid_t first = StartEngine(game, 64, answer);
  CommandRunner runner(game);
  // The runner now keeps one connection, so the second Execute runs over the connection the first
  // one made.
  runner.SetConnectPerRequest(false);
  std::string reply;
  ASSERT_TRUE(runner.Execute("x", reply, true));
  ASSERT_TRUE(runner.Execute("x", reply, true));
  EXPECT_EQ(reply, std::to_string(first));
  StopEngine(first);
  pid_t second = StartEngine(game, 64, answer);
  EXPECT_FALSE(runner.Execute("x", reply, true));  // still on the old engine's objects
  EXPECT_EQ(reply, "Start transaction failed");
  // The failed transaction disconnected the runner, so this call connects afresh and reaches the
  // second engine.
  ASSERT_TRUE(runner.Execute("x", reply, true));
  EXPECT_EQ(reply, std::to_string(second));
}

TEST_F(CommandRunnerTest, FetchScriptSourceWrapsTheSourceOrPassesTheError) {
  if (testsupport::kOnWindows) GTEST_SKIP() << testing::kNeedsFork;
  const std::string game = NewGame();
  ASSERT_GT(StartEngine(game, 256,
                        [](std::string_view request) {
                          // Only this exact request succeeds; any other set of numbers gets status
                          // 1.
                          if (request == "execute\nouts sorc 2 13 5000 9")
                            return EngineReply{0, "inst\nendm"};
                          return EngineReply{1, "no such script"};
                        }),
            0);
  CommandRunner runner(game);
  int prefixLength = -1;
  EXPECT_EQ(runner.FetchScriptSource(2, 13, 5000, 9, prefixLength), "scrp 2 13 5000 9 inst\nendm endm");
  // 17 is the length of "scrp 2 13 5000 9 ", the part before the source.
  EXPECT_EQ(prefixLength, 17);
  prefixLength = -1;
  // The engine's error text comes back unchanged and prefixLength keeps its -1.
  EXPECT_EQ(runner.FetchScriptSource(255, 0, 65535, 1, prefixLength), "no such script");
  EXPECT_EQ(prefixLength, -1);
}

TEST_F(CommandRunnerTest, TakesTheGameFromTheRegistry) {
  const std::string game = StartThreadEngine(64, EngineReply{0, "here"});
  std::string error;
  ASSERT_TRUE(platform::WriteRegistryString(platform::Hive::kCurrentUser, WhichEngine::kEngineKey,
                                            "Default Game", game, error));
  WhichEngine which;
  CommandRunner runner(which);
  std::string reply;
  // An empty text with the prefix sends just "execute\n"; the reply "here" shows the runner found
  // the thread engine through the registry value.
  EXPECT_TRUE(runner.Execute("", reply, true));
  EXPECT_EQ(reply, "here");
}

}  // namespace

}  // namespace engine

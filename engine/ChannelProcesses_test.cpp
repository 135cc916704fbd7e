// The channel between two real processes over the system's own named
// objects (on Windows the kernel's mutex, events and mapping): this test
// program starts itself again to play the other side, so it needs no fork.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/EngineChannel.h"
#include "engine/EngineHost.h"
#include "engine/testing/EngineTest.h"
#include "platform/NamedMutex.h"
#include "platform/ProgramFolder.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Programs.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;

// The variable that makes this program play a peer: "ROLE GAME [TEXT]".
constexpr char kPeerVariable[] = "ZOETRIANS_CHANNEL_PEER";

bool Send(EngineChannel& channel, const std::string& text) {
  return channel.Transact(text.c_str(), static_cast<uint32_t>(text.size() + 1));
}

// The engine side: numbers the requests it runs; "die" ends the process
// with the request pending, as a crash would.
EngineReply Numbered(std::string_view request) {
  static int served = 0;
  if (request == "die") std::_Exit(9);
  return {0, "got " + std::string(request) + " #" + std::to_string(++served)};
}

// Plays one peer and ends the process:
//   engine GAME       creates GAME's channel, says "ready", serves for ever;
//   client GAME TEXT  sends TEXT and writes the reply;
//   hold GAME         takes GAME's mutex and ends holding it, as if killed.
int PlayPeer(const std::string& what) {
  const size_t space = what.find(' ');
  const std::string role = what.substr(0, space);
  std::string game = space == std::string::npos ? "" : what.substr(space + 1);
  std::string text;
  if (role == "client") {
    const size_t second = game.find(' ');
    if (second != std::string::npos) {
      text = game.substr(second + 1);
      game.resize(second);
    }
  }
  if (role == "engine") {
    EngineHost host;
    std::string error;
    if (!host.Create(game, 64, error)) {
      std::printf("cannot create: %s\n", error.c_str());
      return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) host.ServeOne(Numbered, 1000ms);
  }
  if (role == "client") {
    EngineChannel channel;
    if (!channel.Connect(game) || !Send(channel, text)) return 1;
    std::printf("%s", std::string(channel.ReplyText()).c_str());
    channel.Release();
    return 0;
  }
  if (role == "hold") {
    // Ends at once, the mutex still held and mapped, as a killed client
    // does.
    platform::NamedMutex mutex;
    std::_Exit(mutex.Open(game + "_mutex") && mutex.Wait(1000ms) == platform::NamedMutex::WaitResult::kAcquired
                   ? 0
                   : 1);
  }
  return 2;
}

// Started as a peer, the program plays it before any test runs.
[[maybe_unused]] const bool playedPeer = [] {
  const char* peer = std::getenv(kPeerVariable);
  if (peer != nullptr && *peer != '\0') std::exit(PlayPeer(peer));
  return false;
}();

class ChannelProcessesTest : public testing::EngineTest {
 protected:
  // Starts this program as `peer` ("ROLE GAME [TEXT]").
  bool StartPeer(ChildProcess& child, const std::string& peer) {
    std::string error;
    const std::string self =
        platform::ProgramFolder() + "/engine_test" + (testsupport::kOnWindows ? ".exe" : "");
    if (!child.Start(self, {}, {std::string(kPeerVariable) + "=" + peer}, error)) {
      ADD_FAILURE() << error;
      return false;
    }
    return true;
  }
  bool StartEnginePeer(ChildProcess& engine, const std::string& game) {
    if (!StartPeer(engine, "engine " + game)) return false;
    const bool ready = engine.ReadUntil("ready", 30s);
    EXPECT_TRUE(ready) << engine.output();
    return ready;
  }
  // Runs a peer to its end; its output, or "status N" when it failed.
  std::string RunPeer(const std::string& peer) {
    ChildProcess child;
    if (!StartPeer(child, peer)) return "not started";
    child.ReadToEnd(30s);
    const ChildProcess::Ending ending = child.Wait(30s);
    if (!ending.ended || ending.exitCode != 0) return "status " + std::to_string(ending.exitCode);
    return child.output();
  }
};

// Requests and replies both ways: the engine in another process and the
// client here, then the client in another process and the engine here.
TEST_F(ChannelProcessesTest, RequestAndReplyBetweenTwoProcesses) {
  const std::string game = NewGame();
  ChildProcess engine;
  ASSERT_TRUE(StartEnginePeer(engine, game));
  EngineChannel channel;
  ASSERT_TRUE(channel.Connect(game));
  for (const char* expected : {"got one #1", "got two #2"}) {
    const std::string text = std::string(expected).substr(4, 3);
    ASSERT_TRUE(Send(channel, text)) << text;
    EXPECT_EQ(channel.ReplyText(), expected);
    channel.Release();
  }
  channel.Disconnect();
  EXPECT_EQ(RunPeer("client " + game + " from another"), "got from another #3");

  const std::string here = NewGame();
  EngineHost host;
  std::string error;
  ASSERT_TRUE(host.Create(here, 64, error)) << error;
  std::thread server([&host] {
    for (int i = 0; i < 20 && !host.ServeOne(Numbered, 500ms);) ++i;
  });
  EXPECT_EQ(RunPeer("client " + here + " served here"), "got served here #1");
  server.join();
}

// A client that ended holding the mutex leaves it abandoned; the next
// client takes it and gets the reply to its own request.
TEST_F(ChannelProcessesTest, AClientThatEndedHoldingTheMutexLeavesTheChannelUsable) {
  const std::string game = NewGame();
  ChildProcess engine;
  ASSERT_TRUE(StartEnginePeer(engine, game));
  EXPECT_EQ(RunPeer("hold " + game), "");
  EngineChannel channel;
  ASSERT_TRUE(channel.Connect(game));
  ASSERT_TRUE(Send(channel, "mine"));
  EXPECT_EQ(channel.ReplyText(), "got mine #1");
  channel.Release();
  EXPECT_EQ(RunPeer("client " + game + " next"), "got next #2");
}

// An engine that dies with a request pending fails that request and leaves
// the mutex free; from then on the game reads as having no engine.
TEST_F(ChannelProcessesTest, AKilledEngineFailsThePendingRequestThenReadsAsNoEngine) {
  const std::string game = NewGame();
  ChildProcess engine;
  ASSERT_TRUE(StartEnginePeer(engine, game));
  {
    EngineChannel channel;
    ASSERT_TRUE(channel.Connect(game));
    EXPECT_FALSE(Send(channel, "die"));
    platform::NamedMutex probe;
    ASSERT_TRUE(probe.Open(game + "_mutex"));
    EXPECT_EQ(probe.Wait(0ms), platform::NamedMutex::WaitResult::kAcquired);
    probe.Release();
  }
  EXPECT_TRUE(engine.Wait(30s).ended);
  EngineChannel after;
  EXPECT_FALSE(after.Connect(game));

  // Killed from outside while idle: the same.
  const std::string killed = NewGame();
  ChildProcess second;
  ASSERT_TRUE(StartEnginePeer(second, killed));
  second.Signal(SIGKILL);
  EXPECT_TRUE(second.Wait(30s).ended);
  EXPECT_FALSE(EngineChannel().Connect(killed));
}

}  // namespace
}  // namespace engine

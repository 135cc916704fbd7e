#include "engine/EngineChannel.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <atomic>
#include <cstring>

#include <thread>

#include "engine/testing/EngineTest.h"
#include "exception/BasicException.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"

namespace engine {

using namespace std::chrono_literals;

namespace {

class EngineChannelTest : public testing::EngineTest {
 protected:
  // Serves requests of `host` in a thread of this process until the test ends.
  void ServeInThread(EngineHost::Handler handler) {
    server = std::thread([handler, this] {
      while (!stop) host.ServeOne(handler, 20ms);
    });
  }
  void TearDown() override {
    stop = true;
    if (server.joinable()) server.join();
    EngineTest::TearDown();
  }
  // Leaves `game`'s mutex abandoned: a child takes it and dies.
  static void AbandonMutex(const std::string& game) {
    pid_t child = ::fork();
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      platform::NamedMutex mutex;
      ::_exit(mutex.Open(game + "_mutex") && mutex.Wait(1000ms) == platform::NamedMutex::WaitResult::kAcquired
                  ? 0
                  : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(status, 0);
  }
  static bool Send(EngineChannel& channel, const std::string& text) {
    return channel.Transact(text.c_str(), static_cast<uint32_t>(text.size() + 1));
  }
  // Waits until `game`'s block holds `text` as its data, as a client writes
  // it before it signals its request; false if that does not happen within
  // `limit`.
  static bool BlockHoldsWithin(const std::string& game, std::string_view text,
                               std::chrono::milliseconds limit) {
    platform::SharedObject raw;
    if (!raw.Open(game + "_mem", channel::kHeaderSize)) return false;
    const channel::BlockView block(raw.data(), raw.size());
    const auto end = std::chrono::steady_clock::now() + limit;
    while (block.DataText() != text) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  EngineHost host;  // outlives the serving thread
  std::atomic<bool> stop{false};
  std::thread server;
};

EngineReply Echo(std::string_view request) { return {0, "got " + std::string(request)}; }

TEST_F(EngineChannelTest, ConnectFailsCleanlyWithoutAUsableEngine) {
  EngineChannel channel;
  EXPECT_FALSE(channel.Connect(NewGame()));
  EXPECT_FALSE(channel.isConnected());
  channel.Disconnect();
  channel.Disconnect();
  // Names that cannot be formed: longer than the name buffer holds with
  // "_request", far beyond any limit, or holding a '/'.
  for (const std::string& name : {std::string(120, 'g'), std::string(5000, 'g'), std::string("a/b")})
    EXPECT_FALSE(channel.Connect(name)) << name.size();
  // The longest name that fits (119 characters) works end to end; one more
  // cannot even be created.
  std::string longest = NewGame();
  longest += std::string(119 - longest.size(), 'g');
  games.push_back(longest);
  EngineHost host;
  std::string error;
  EXPECT_FALSE(host.Create(longest + "g", 64, error));
  EXPECT_NE(error.find("cannot name"), std::string::npos);
  ASSERT_TRUE(host.Create(longest, 64, error)) << error;
  EXPECT_TRUE(channel.Connect(longest));
}

TEST_F(EngineChannelTest, ConnectTwiceThrowsMutexError) {
  const std::string game = NewGame();
  std::string error;
  ASSERT_TRUE(host.Create(game, 64, error)) << error;
  EngineChannel channel;
  ASSERT_TRUE(channel.Connect(game));
  try {
    channel.Connect(game);
    FAIL() << "no exception";
  } catch (const exception::BasicException& e) {
    EXPECT_STREQ(e.what(), "Internal IPC mutex error");
  }
  EXPECT_TRUE(channel.isConnected());
}

// Objects made by hand, as an engine would make them, with one thing wrong
// at a time; the first row is whole and connects.
TEST_F(EngineChannelTest, ConnectRefusesObjectsThatAreNotOneLiveEnginesWhole) {
  struct Case {
    const char* what;
    size_t size;
    const char* magic;
    uint32_t capacity;
    uint64_t resultInstance;  // the block and the others carry 7
    bool locked;              // somebody serves the block
    bool connects;
  } cases[] = {
      {"whole", 24 + 64, "zoq@", 64, 7, true, true},
      {"wrong magic", 24 + 64, "zoq!", 64, 7, true, false},
      {"smaller than the header", 20, "zoq@", 0, 7, true, false},
      {"capacity beyond the mapping", 24 + 64, "zoq@", 65, 7, true, false},
      {"result event of another engine", 24 + 64, "zoq@", 64, 8, true, false},
      {"nobody serves it", 24 + 64, "zoq@", 64, 7, false, false},
  };
  for (const Case& c : cases) {
    const std::string game = NewGame();
    platform::NamedMutex mutex;
    platform::NamedEvent request, result;
    platform::SharedObject block;
    std::string error;
    ASSERT_TRUE(
        mutex.Create(game + "_mutex", error, 7) &&
        request.Create(game + "_request", platform::NamedEvent::ResetMode::kAuto, error, 7) &&
        result.Create(game + "_result", platform::NamedEvent::ResetMode::kManual, error, c.resultInstance) &&
        block.Prepare(game + "_mem", c.size, 7, error))
        << error;
    if (c.locked) {
      ASSERT_TRUE(block.LockExclusive());
    }
    std::memcpy(block.data(), c.magic, 4);
    channel::BlockView(block.data(), block.size()).WriteU32(channel::kCapacityOffset, c.capacity);
    ASSERT_TRUE(block.Publish(error)) << error;
    EngineChannel channel;
    EXPECT_EQ(channel.Connect(game), c.connects) << c.what;
    EXPECT_EQ(channel.isConnected(), c.connects) << c.what;
  }
}

TEST_F(EngineChannelTest, RequestOfExactlyTheCapacityGoesOneMoreIsRefusedUntouched) {
  const std::string game = NewGame();
  std::string error;
  ASSERT_TRUE(host.Create(game, 16, error)) << error;
  AbandonMutex(game);  // any wait on the mutex would now report and clear this
  ServeInThread(Echo);

  EngineChannel channel;
  ASSERT_TRUE(channel.Connect(game));
  EXPECT_EQ(channel.Capacity(), 16u);
  EXPECT_FALSE(Send(channel, std::string(16, 'x')));  // 17 bytes with the zero
  // A block that lost its magic is refused before the mutex is waited for, too.
  platform::SharedObject raw;
  ASSERT_TRUE(raw.Open(game + "_mem", channel::kHeaderSize));
  std::memcpy(raw.data(), "zoq!", 4);
  EXPECT_FALSE(Send(channel, "x"));
  std::memcpy(raw.data(), "zoq@", 4);
  platform::NamedMutex probe;
  ASSERT_TRUE(probe.Open(game + "_mutex"));
  EXPECT_EQ(probe.Wait(0ms), platform::NamedMutex::WaitResult::kAbandoned);
  probe.Release();

  ASSERT_TRUE(Send(channel, std::string(15, 'y')));  // exactly 16 bytes
  EXPECT_EQ(channel.ReplyStatus(), 0u);
  EXPECT_EQ(channel.ReplyText(), "got yyyyyyyyyyy");  // the reply is cut to the capacity
  channel.Release();
}

// A client that dies holding the mutex leaves the channel in one of four
// states; the next client brings it back to idle and then gets the reply to
// its own request. The engine numbers the requests it runs, so the reply
// also tells whether the dead client's request ran. Each state is reached by
// waiting for what makes it (the request in the block, the engine running
// it), never by guessing how long that takes; 30 s bounds every wait.
TEST_F(EngineChannelTest, AbandonedMutexIsBroughtBackToIdleBeforeTheOwnRequest) {
  enum class Death { kBeforeSending, kRequestNotTaken, kRequestBeingRun, kReplyUnread };
  struct Case {
    const char* what;
    Death death;
    const char* reply;
  } cases[] = {
      {"died before sending", Death::kBeforeSending, "got mine #1"},
      {"request withdrawn before the engine took it", Death::kRequestNotTaken, "got mine #1"},
      {"request being run: its reply is dropped", Death::kRequestBeingRun, "got mine #2"},
      {"reply there, unread", Death::kReplyUnread, "got mine #2"},
  };
  static constexpr std::chrono::milliseconds kLimit = 30s;
  for (const Case& c : cases) {
    const std::string game = NewGame();
    // The engine runs "slow" until the test lets it go on: it says through
    // `taken` that it has the request and waits for a byte on `proceed`.
    int taken[2], proceed[2];
    ASSERT_EQ(::pipe(taken), 0);
    ASSERT_EQ(::pipe(proceed), 0);
    const pid_t engine = StartEngine(game, 64, [taken, proceed](std::string_view request) {
      static int served = 0;  // counts in the engine's process
      if (request == "slow") {
        char byte = 't';
        if (::write(taken[1], &byte, 1) == 1) {
          pollfd go{proceed[0], POLLIN, 0};
          if (::poll(&go, 1, static_cast<int>(kLimit.count())) == 1) {
            [[maybe_unused]] const ssize_t got = ::read(proceed[0], &byte, 1);
          }
        }
      }
      return EngineReply{0, "got " + std::string(request) + " #" + std::to_string(++served)};
    });
    ASSERT_GT(engine, 0);
    if (c.death == Death::kRequestNotTaken) ::kill(engine, SIGSTOP);
    const pid_t client = ::fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (c.death == Death::kBeforeSending) {
        platform::NamedMutex mutex;
        ::_exit(mutex.Open(game + "_mutex") &&
                        mutex.Wait(1000ms) == platform::NamedMutex::WaitResult::kAcquired
                    ? 0
                    : 1);
      }
      EngineChannel channel;
      const bool sent =
          channel.Connect(game) && Send(channel, c.death == Death::kRequestBeingRun ? "slow" : "theirs");
      ::_exit(sent ? 0 : 1);  // ends holding the mutex when the reply came
    }
    if (c.death == Death::kRequestNotTaken) {
      // The stopped engine cannot take the request once it is in the block.
      EXPECT_TRUE(BlockHoldsWithin(game, "theirs", kLimit)) << c.what;
      ::kill(client, SIGKILL);
    }
    if (c.death == Death::kRequestBeingRun) {
      pollfd started{taken[0], POLLIN, 0};
      EXPECT_EQ(::poll(&started, 1, static_cast<int>(kLimit.count())), 1)
          << c.what << ": the engine never took the request";
      ::kill(client, SIGKILL);
    }
    ::waitpid(client, nullptr, 0);
    char byte = 'p';
    ASSERT_EQ(::write(proceed[1], &byte, 1), 1);  // the dead client's request may end
    std::jthread resume;
    if (c.death == Death::kRequestNotTaken) {
      // The engine goes on once the next client has withdrawn the dead
      // client's request and put its own in its place.
      resume = std::jthread([engine, game] {
        BlockHoldsWithin(game, "mine", kLimit);
        ::kill(engine, SIGCONT);
      });
    }
    EngineChannel channel;
    ASSERT_TRUE(channel.Connect(game)) << c.what;
    ASSERT_TRUE(Send(channel, "mine")) << c.what;
    EXPECT_EQ(channel.ReplyText(), c.reply) << c.what;
    channel.Release();
    ASSERT_TRUE(Send(channel, "again")) << c.what;
    EXPECT_EQ(channel.ReplyText().substr(0, 9), "got again") << c.what;
    channel.Release();
    resume = std::jthread();
    StopEngine(engine);
    for (int fd : {taken[0], taken[1], proceed[0], proceed[1]}) ::close(fd);
  }
}

TEST_F(EngineChannelTest, EngineKilledDuringTransactFailsAndLeavesMutexFree) {
  const std::string game = NewGame();
  ASSERT_GT(StartEngine(game, 64,
                        [](std::string_view) -> EngineReply {
                          ::raise(SIGKILL);  // dies with the request pending
                          return {};
                        }),
            0);
  EngineChannel channel;
  ASSERT_TRUE(channel.Connect(game));
  EXPECT_FALSE(Send(channel, "hello"));
  platform::NamedMutex probe;
  ASSERT_TRUE(probe.Open(game + "_mutex"));
  EXPECT_EQ(probe.Wait(0ms), platform::NamedMutex::WaitResult::kAcquired);
  probe.Release();
}

// Clients killed while they wait for their reply (a debugger closed
// mid-request) leave the engine able to answer the next client. The last
// client runs in a child with a time limit, so a hang fails the test.
TEST_F(EngineChannelTest, ClientsKilledWhileWaitingLeaveTheChannelUsable) {
  const std::string game = NewGame();
  ASSERT_GT(StartEngine(game, 64,
                        [](std::string_view request) {
                          std::this_thread::sleep_for(100ms);  // long enough to be killed meanwhile
                          return Echo(request);
                        }),
            0);
  for (int victim = 0; victim < 4; ++victim) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      EngineChannel channel;
      ::_exit(channel.Connect(game) && Send(channel, "victim") ? 0 : 1);
    }
    std::this_thread::sleep_for(50ms);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  pid_t client = ::fork();
  ASSERT_GE(client, 0);
  if (client == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The last victim's mutex is abandoned and its request may still be
    // running: the survivor's first exchange gets the survivor's reply.
    EngineChannel channel;
    ::_exit(channel.Connect(game) && Send(channel, "survivor") && channel.ReplyText() == "got survivor" ? 0
                                                                                                        : 1);
  }
  platform::ProcessHandle process;
  ASSERT_TRUE(process.Open(client));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!process.HasEnded() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  if (!process.HasEnded()) ::kill(client, SIGKILL);
  int status = -1;
  ::waitpid(client, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(EngineChannelTest, ReplyWithoutZeroOrWithHugeLengthIsCutAtCapacity) {
  const std::string game = NewGame();
  std::string error;
  ASSERT_TRUE(host.Create(game, 32, error)) << error;
  // A faulty engine: fills the whole data area without a zero and claims a
  // length far beyond the block.
  platform::NamedEvent request, result;
  platform::SharedObject raw;
  ASSERT_TRUE(request.Open(game + "_request") && result.Open(game + "_result") &&
              raw.Open(game + "_mem", channel::kHeaderSize));
  std::jthread faulty([&] {
    if (!request.Wait(10s)) return;
    channel::BlockView view(raw.data(), raw.size());
    std::memset(view.Data(), 'r', 32);
    view.WriteU32(channel::kStatusOffset, 7);
    view.WriteU32(channel::kLengthOffset, 0xFFFFFFFF);
    result.Set();
  });
  EngineChannel channel;
  ASSERT_TRUE(channel.Connect(game));
  ASSERT_TRUE(Send(channel, "x"));
  EXPECT_EQ(channel.ReplyStatus(), 7u);
  EXPECT_EQ(channel.ReplyText(), std::string(32, 'r'));
  channel.Release();
}

}  // namespace

}  // namespace engine

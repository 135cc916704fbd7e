// The request channel under faults: clients killed at every point of their
// exchange, engines killed and restarted, a client caught between two opens
// by a restart. Whatever happens, a client gets its own reply or a failure,
// never another's; the engine never runs a reply as a request; and no
// client waits on after its engine is gone.
//
// The CTest run takes a few seconds. For a longer run:
//   ZOETRIANS_FAULT_SECONDS=600 build/tests/engine_test --gtest_filter='ChannelFaults*'

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/CommandRunner.h"
#include "engine/EngineChannel.h"
#include "engine/testing/EngineTest.h"

namespace engine {

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Counters shared by the test, its engines and its clients (a shared
// anonymous mapping made before any of them is forked).
struct Tally {
  std::atomic<bool> stop{false};
  std::atomic<long> served{0};       // requests the engines ran
  std::atomic<long> ranReplies{0};   // requests that were in fact replies
  std::atomic<long> checked[2]{};    // per survivor: replies checked against its token
  std::atomic<long> crossed{0};      // replies that a survivor had not asked for
  std::atomic<long> failed{0};       // survivor calls that failed (engine down, restarting)
  std::atomic<long> worstMicros{0};  // longest survivor call
  std::atomic<long> callStart[2]{};  // per survivor: start of the running call (µs), 0 between calls
};

long NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

void RaiseTo(std::atomic<long>& value, long candidate) {
  long seen = value.load();
  while (candidate > seen && !value.compare_exchange_weak(seen, candidate)) {
  }
}

class ChannelFaultsTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    void* memory = ::mmap(nullptr, sizeof(Tally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    tally = new (memory) Tally;
  }
  void TearDown() override {
    if (tally != nullptr) tally->stop = true;
    for (pid_t pid : clients) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    EngineTest::TearDown();
    if (tally != nullptr) ::munmap(tally, sizeof(Tally));
  }

  // The engine: echoes each request after "reply:", slowly for a request
  // that asks so, and counts requests that are replies.
  pid_t StartFaultEngine(const std::string& game) {
    Tally* shared = tally;
    return StartEngine(game, 256, [shared](std::string_view request) {
      ++shared->served;
      if (request.rfind("reply:", 0) == 0) ++shared->ranReplies;
      if (request.find("slow") != std::string_view::npos) std::this_thread::sleep_for(30ms);
      return EngineReply{0, "reply:" + std::string(request)};
    });
  }

  // Forks a client process that runs `body` and then ends.
  template <typename Body>
  pid_t Fork(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      body();
      ::_exit(0);
    }
    if (pid > 0) clients.push_back(pid);
    return pid;
  }

  // A survivor: asks with tokens of its own until told to stop, and checks
  // every reply. Survivor 0 connects for every request, as the debugger
  // does; survivor 1 keeps its connection.
  void Survive(const std::string& game, int id) {
    CommandRunner runner(game);
    runner.SetConnectPerRequest(id == 0);
    std::string reply;
    for (long n = 0; !tally->stop; ++n) {
      const std::string token =
          "s" + std::to_string(id) + "-" + std::to_string(n) + (n % 7 == 0 ? " slow" : "");
      const long start = NowMicros();
      tally->callStart[id] = start;
      const bool ok = runner.Execute(token, reply, true);
      tally->callStart[id] = 0;
      RaiseTo(tally->worstMicros, NowMicros() - start);
      if (!ok) {
        ++tally->failed;
        if (reply != CommandRunner::kConnectFailedText && reply != CommandRunner::kTransactionFailedText)
          ++tally->crossed;  // an engine error: our request never asks for one
        std::this_thread::sleep_for(1ms);
        continue;
      }
      ++tally->checked[id];
      if (reply != "reply:execute\n" + token) {
        ++tally->crossed;
        std::cerr << "survivor " << id << " asked " << token << ", got " << reply << "\n";
      }
    }
  }

  // A victim: sends requests, some slow, some that look like replies and
  // others that look like requests, without end, until it is killed.
  void Victimise(const std::string& game, unsigned seed) {
    EngineChannel channel;
    std::mt19937 random(seed);
    for (;;) {
      if (!channel.isConnected() && !channel.Connect(game)) {
        std::this_thread::sleep_for(1ms);
        continue;
      }
      static const char* const kinds[] = {"execute\nvictim", "execute\nvictim slow",
                                          "execute\nexecute\nvictim"};
      const std::string text = kinds[random() % 3];
      if (channel.Transact(text.c_str(), static_cast<uint32_t>(text.size() + 1))) {
        channel.Release();
      } else {
        channel.Disconnect();
      }
    }
  }

  Tally* tally = nullptr;
  std::vector<pid_t> clients;

 public:
  // Kills `engine` and starts a new one for `game` in its place.
  void RestartEngine(pid_t& engine, const std::string& game) {
    StopEngine(engine);
    engine = StartFaultEngine(game);
  }
};

// Survivors with unique tokens while victims are killed at random points
// (at least 200 kills, slow requests among them) and the engine is killed
// and restarted several times.
TEST_F(ChannelFaultsTest, SurvivorsGetTheirOwnRepliesWhileOthersAreKilled) {
  const char* configured = std::getenv("ZOETRIANS_FAULT_SECONDS");
  const auto length = std::chrono::seconds(configured != nullptr ? std::atoi(configured) : 0);
  const std::string game = NewGame();
  pid_t engine = StartFaultEngine(game);
  ASSERT_GT(engine, 0);
  for (int id = 0; id < 2; ++id) ASSERT_GT(Fork([&] { Survive(game, id); }), 0);

  std::mt19937 random(12345);
  const auto start = Clock::now();
  long kills = 0, restarts = 0, hung = 0;
  long lastRestartKill = 0;
  auto watch = [&] {
    // A survivor call may take a slow request's time, a mutex wait and an
    // engine restart; five seconds is far beyond all of them together.
    for (int id = 0; id < 2; ++id) {
      const long began = tally->callStart[id];
      if (began != 0 && NowMicros() - began > 5'000'000) {
        ++hung;
        ADD_FAILURE() << "survivor " << id << " waits for more than 5 s";
        tally->callStart[id] = 0;
      }
    }
  };
  while (kills < 200 || restarts < 4 || Clock::now() - start < length) {
    const pid_t victim = Fork([&, seed = static_cast<unsigned>(random())] { Victimise(game, seed); });
    ASSERT_GT(victim, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 38000));
    ::kill(victim, SIGKILL);
    ::waitpid(victim, nullptr, 0);
    std::erase(clients, victim);
    ++kills;
    watch();
    if (kills - lastRestartKill >= 50) {
      lastRestartKill = kills;
      StopEngine(engine);
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 30));
      engine = StartFaultEngine(game);
      ASSERT_GT(engine, 0);
      ++restarts;
    }
  }
  // The engine still serves: each survivor gets replies after the last restart.
  const long before[2] = {tally->checked[0], tally->checked[1]};
  const auto settle = Clock::now() + 10s;
  while ((tally->checked[0] == before[0] || tally->checked[1] == before[1]) && Clock::now() < settle) {
    std::this_thread::sleep_for(10ms);
    watch();
  }
  EXPECT_GT(tally->checked[0], before[0]);
  EXPECT_GT(tally->checked[1], before[1]);

  tally->stop = true;
  for (pid_t survivor : std::vector<pid_t>(clients)) {
    platform::ProcessHandle process;
    if (process.Open(survivor)) {
      const auto limit = Clock::now() + 10s;
      while (!process.HasEnded() && Clock::now() < limit) std::this_thread::sleep_for(5ms);
      if (!process.HasEnded()) ++hung;
    }
    ::kill(survivor, SIGKILL);
    ::waitpid(survivor, nullptr, 0);
    std::erase(clients, survivor);
  }
  std::cout << "kills " << kills << ", restarts " << restarts << ", replies checked "
            << tally->checked[0] + tally->checked[1] << ", crossed " << tally->crossed << ", hung " << hung
            << ", replies run as requests " << tally->ranReplies << ", failed calls " << tally->failed
            << ", requests served " << tally->served << ", worst call "
            << static_cast<double>(tally->worstMicros) / 1000.0 << " ms\n";
  EXPECT_EQ(tally->crossed, 0);
  EXPECT_EQ(tally->ranReplies, 0);
  EXPECT_EQ(hung, 0);
  EXPECT_GT(tally->checked[0] + tally->checked[1], 0);
}

// A client held between two opens while the engine restarts ends up with
// objects of two engines: Connect must refuse them at once, and the next
// Connect reaches the new engine.
TEST_F(ChannelFaultsTest, RestartBetweenTwoOpensIsRefusedNotHung) {
  static ChannelFaultsTest* self = nullptr;
  static std::string game;
  static pid_t engine = 0;
  static int restartAfter = 0;
  self = this;
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    game = NewGame();
    engine = StartFaultEngine(game);
    ASSERT_GT(engine, 0);
    restartAfter = step;
    EngineChannel::betweenOpens = [](int opened) {
      if (opened != restartAfter) return;
      self->RestartEngine(engine, game);
    };
    EngineChannel torn;
    const bool connected = torn.Connect(game);
    EngineChannel::betweenOpens = nullptr;
    ASSERT_GT(engine, 0);
    EXPECT_FALSE(connected);
    EXPECT_FALSE(torn.isConnected());

    EngineChannel fresh;
    ASSERT_TRUE(fresh.Connect(game));
    const std::string text = "execute\nafter restart";
    ASSERT_TRUE(fresh.Transact(text.c_str(), static_cast<uint32_t>(text.size() + 1)));
    EXPECT_EQ(fresh.ReplyText(), "reply:" + text);
    fresh.Release();
    StopEngine(engine);
  }
}

}  // namespace

}  // namespace engine

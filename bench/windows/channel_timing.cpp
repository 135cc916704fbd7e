// Times, side by side in one run, what one request costs between VESK's
// runner and the sample engine over a kept connection, and the floor of
// any such exchange: two processes passing the turn with two events.
// Prints both per round and their ratio (the goal: at most 1.5).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CommandRunner.h"
#include "enginesim/EngineServerProcess.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 2000;
constexpr int kTurns = 5;

std::string Name(const char* what) { return "timing" + std::to_string(::GetCurrentProcessId()) + what; }

// The other side of the ping-pong: answers every ping with a pong.
int Pong(const char* ping, const char* pong) {
  HANDLE in = ::OpenEventA(EVENT_ALL_ACCESS, FALSE, ping);
  HANDLE out = ::OpenEventA(EVENT_ALL_ACCESS, FALSE, pong);
  if (in == nullptr || out == nullptr) return 1;
  for (;;) {
    if (::WaitForSingleObject(in, INFINITE) != WAIT_OBJECT_0) return 1;
    ::SetEvent(out);
  }
}

double Microseconds(Clock::duration d, int rounds) {
  return std::chrono::duration<double, std::micro>(d).count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--pong") == 0) return Pong(argv[2], argv[3]);

  // The floor: two auto-reset events between this process and a copy of it.
  const std::string ping = Name("_ping"), pong = Name("_pong");
  HANDLE pingEvent = ::CreateEventA(nullptr, FALSE, FALSE, ping.c_str());
  HANDLE pongEvent = ::CreateEventA(nullptr, FALSE, FALSE, pong.c_str());
  char self[MAX_PATH];
  ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  testsupport::ChildProcess partner;
  std::string error;
  if (!partner.Start(self, {"--pong", ping, pong}, {}, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  // The request: the runner, kept connected, against the sample engine.
  const testsupport::TestFolder registry("timing_registry");
  const std::string game = Name("_game");
  enginesim::EngineServerProcess engine;
  if (!engine.Start(game, registry.Path(), {}, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  engine::CommandRunner runner(game);
  runner.SetConnectPerRequest(false);
  std::string reply;
  if (!runner.Execute("outv 1", reply, true)) {
    std::fprintf(stderr, "no answer from the engine: %s\n", reply.c_str());
    return 1;
  }

  double best[2] = {1e300, 1e300};
  for (int turn = 0; turn < kTurns; ++turn) {
    auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      ::SetEvent(pingEvent);
      ::WaitForSingleObject(pongEvent, INFINITE);
    }
    best[0] = std::min(best[0], Microseconds(Clock::now() - start, kRounds));
    start = Clock::now();
    for (int i = 0; i < kRounds; ++i) runner.Execute("outv 1", reply, true);
    best[1] = std::min(best[1], Microseconds(Clock::now() - start, kRounds));
  }
  std::printf("event ping-pong between two processes: %8.2f us per round\n", best[0]);
  std::printf("kept-connection Execute (outv 1):      %8.2f us per request\n", best[1]);
  std::printf("ratio: %.2f (goal: at most 1.50)\n", best[1] / best[0]);
  partner.Signal(9);
  engine.Kill();
  return 0;
}

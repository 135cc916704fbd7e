// Times, side by side in one run, a kept-connection Execute through
// zoetrians-relay against its floor: a bare loopback TCP round trip of the
// sizes a small request and its answer have on the relay's link, plus the
// same Execute on a kept local connection. Prints each per request and the
// ratio relay / floor (the goal: at most 1.5).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/LoopbackPeer.h"
#include "engine/CommandRunner.h"
#include "engine/LocalTransport.h"
#include "engine/RelayTransport.h"
#include "enginesim/EngineServerProcess.h"
#include "relay/RelayProcess.h"
#include "testsupport/TestFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 1000;
constexpr int kTurns = 5;
constexpr char kCommand[] = "outv 1";

double Microseconds(Clock::duration d, int rounds) {
  return std::chrono::duration<double, std::micro>(d).count() / rounds;
}

// The best time per round of `round`, run kRounds times; false when a round failed.
template <typename Round>
bool Time(Round round, double& best) {
  const auto start = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    if (!round()) return false;
  }
  best = std::min(best, Microseconds(Clock::now() - start, kRounds));
  return true;
}

}  // namespace

int main() {
  const testsupport::TestFolder registry("relay_timing_registry");
  const std::string game = "relay_timing" + std::to_string(::GetCurrentProcessId());
  enginesim::EngineServerProcess engine;
  relay::RelayProcess relay;
  std::string error;
  if (!engine.Start(game, registry.Path(), {}, error) || !relay.Start(game, registry.Path(), 0, error)) {
    std::fprintf(stderr, "relay_timing: %s\n", error.c_str());
    return 1;
  }
  // The client finds the relay's token in this user's token file.
  const auto name = [&game] { return game; };
  engine::CommandRunner local(std::make_unique<engine::LocalTransport>(name));
  engine::CommandRunner remote(std::make_unique<engine::RelayTransport>(relay.address(), name));
  local.SetConnectPerRequest(false);
  remote.SetConnectPerRequest(false);
  std::string reply;
  for (engine::CommandRunner* runner : {&local, &remote}) {
    if (!runner->Execute(kCommand, reply, true)) {
      std::fprintf(stderr, "relay_timing: no answer from the engine: %s\n", reply.c_str());
      return 1;
    }
  }
  bench::LoopbackPeer peer;

  double pingPong = 1e300, kept = 1e300, relayed = 1e300;
  for (int turn = 0; turn < kTurns; ++turn) {
    if (!Time([&] { return peer.PingPong(); }, pingPong) ||
        !Time([&] { return local.Execute(kCommand, reply, true); }, kept) ||
        !Time([&] { return remote.Execute(kCommand, reply, true); }, relayed)) {
      std::fprintf(stderr, "relay_timing: a round trip failed: %s\n", reply.c_str());
      return 1;
    }
  }
  std::printf("bare loopback TCP ping-pong:            %8.2f us per round\n", pingPong);
  std::printf("kept local Execute (outv 1):            %8.2f us per request\n", kept);
  std::printf("kept Execute through the relay:         %8.2f us per request\n", relayed);
  std::printf("ratio relay / (ping-pong + local): %.2f (goal: at most 1.50)\n", relayed / (pingPong + kept));
  relay.Stop();
  engine.Kill();
  return 0;
}

// The relay's cost. One kept-connection Execute of a small command through
// the relay (zoetrians-relay beside the sample engine, both on loopback)
// against its floor, measured side by side in one run: a bare loopback TCP
// round trip of the same sizes plus the same Execute on a kept local
// connection. Goal: the relay at most 1.5 times the floor.
//
//   BareTcpPingPong      one request frame out, one reply frame back
//   LocalKeptExecute     CommandRunner on the local channel, kept
//   RelayKeptExecute     CommandRunner through the relay, kept link
//   RelayAgainstFloor    the three in turn in one loop; counter "ratio"
//                        is relay / (ping-pong + local)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/LoopbackPeer.h"
#include "bench/SampleEngine.h"
#include "engine/CommandRunner.h"
#include "engine/LocalTransport.h"
#include "engine/RelayToken.h"
#include "engine/RelayTransport.h"
#include "relay/RelayProcess.h"

namespace {

constexpr char kCommand[] = "outv 1";

std::string gameName;
std::string relayAddress;

std::unique_ptr<engine::CommandRunner> KeptRunner(bool throughRelay) {
  std::unique_ptr<engine::CommandRunner> runner;
  const auto name = [] { return gameName; };
  if (throughRelay) {
    runner =
        std::make_unique<engine::CommandRunner>(std::make_unique<engine::RelayTransport>(relayAddress, name));
  } else {
    runner = std::make_unique<engine::CommandRunner>(std::make_unique<engine::LocalTransport>(name));
  }
  runner->SetConnectPerRequest(false);
  return runner;
}

void BM_BareTcpPingPong(benchmark::State& state) {
  bench::LoopbackPeer peer;
  for (auto _ : state) {
    if (!peer.PingPong()) {
      state.SkipWithError("the loopback peer went away");
      break;
    }
  }
}
BENCHMARK(BM_BareTcpPingPong)->Name("BareTcpPingPong")->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_KeptExecute(benchmark::State& state, bool throughRelay) {
  const auto runner = KeptRunner(throughRelay);
  std::string reply;
  for (auto _ : state) {
    if (!runner->Execute(kCommand, reply, true)) {
      state.SkipWithError(reply.c_str());
      break;
    }
  }
}
BENCHMARK_CAPTURE(BM_KeptExecute, Local, false)
    ->Name("LocalKeptExecute")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KeptExecute, Relay, true)
    ->Name("RelayKeptExecute")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The three in turn, so that a machine whose speed drifts skews none.
void BM_RelayAgainstFloor(benchmark::State& state) {
  bench::LoopbackPeer peer;
  const auto local = KeptRunner(false);
  const auto remote = KeptRunner(true);
  std::string reply;
  using Clock = std::chrono::steady_clock;
  Clock::duration pingPong{}, localTime{}, relayTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool echoed = peer.PingPong();
    const auto echoedAt = Clock::now();
    const bool ranLocally = local->Execute(kCommand, reply, true);
    const auto localAt = Clock::now();
    const bool ranRemotely = remote->Execute(kCommand, reply, true);
    const auto relayAt = Clock::now();
    if (!echoed || !ranLocally || !ranRemotely) {
      state.SkipWithError("a round trip failed");
      break;
    }
    pingPong += echoedAt - start;
    localTime += localAt - echoedAt;
    relayTime += relayAt - localAt;
  }
  const auto micro = [&](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["pingpong_us"] = micro(pingPong);
  state.counters["local_us"] = micro(localTime);
  state.counters["relay_us"] = micro(relayTime);
  state.counters["ratio"] = micro(relayTime) / (micro(pingPong) + micro(localTime));
}
BENCHMARK(BM_RelayAgainstFloor)->Name("RelayAgainstFloor")->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::SampleEngine engine("relay_bench");
  if (!engine.Start()) return 1;
  gameName = engine.gameName();
  relay::RelayProcess relay;
  std::string error;
  if (!relay.Start(gameName, engine.registry().string(), 0, error)) {
    std::fprintf(stderr, "relay_bench: %s\n", error.c_str());
    return 1;
  }
  relayAddress = relay.address();
  setenv(engine::kTokenVariable, relay.Token().c_str(), 1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  relay.Stop();
  return 0;
}

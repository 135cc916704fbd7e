// Console-path throughput: lines per second through ZoetriansExecute and
// ZoetriansResult against the sample engine, beside the raw CommandRunner
// figure for the same trivial command, measured in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/SampleEngine.h"
#include "engine/CommandRunner.h"
#include "zoengine/zoengine.h"

namespace {

constexpr char kCommand[] = "outv 1";

std::string gameName;

// The console's work for one line: execute, ask the reply's size, fetch it.
void BM_ConsolePath(benchmark::State& state) {
  int32_t handle = 0;
  if (ZoetriansConnect(gameName.c_str(), &handle) != ZOETRIANS_OK) {
    state.SkipWithError("cannot connect to the sample engine");
    return;
  }
  std::vector<char> reply;
  for (auto _ : state) {
    if (ZoetriansExecute(handle, kCommand) != ZOETRIANS_OK) {
      state.SkipWithError("execution failed");
      break;
    }
    const int32_t size = ZoetriansResult(handle, nullptr, 0);
    reply.resize(static_cast<size_t>(size));
    ZoetriansResult(handle, reply.data(), size);
    benchmark::DoNotOptimize(reply.data());
  }
  ZoetriansDisconnect(&handle);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsolePath)->UseRealTime();

// The engine link alone: connecting for every request as the debugger does
// (`perRequest`), or keeping its connection as the library does.
void BM_CommandRunner(benchmark::State& state, bool perRequest) {
  engine::CommandRunner runner(gameName);
  runner.SetConnectPerRequest(perRequest);
  std::string reply;
  for (auto _ : state) {
    if (!runner.Execute(kCommand, reply, true)) {
      state.SkipWithError(reply.c_str());
      break;
    }
    benchmark::DoNotOptimize(reply.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_CommandRunner, PerRequest, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_CommandRunner, KeptConnection, false)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::SampleEngine engine("console_bench");
  if (!engine.Start()) return 1;
  gameName = engine.gameName();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

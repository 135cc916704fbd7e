// How long the sample engine takes for the requests the tools send most,
// and for one tick of its world.
#include <benchmark/benchmark.h>

#include <string>

#include "enginesim/SimEngine.h"

namespace {

// Each request runs on one fresh engine that is ticked 50 times before timing starts, so the world
// has had time to change; only HandleRequest is timed, and the text gets the same "execute\n"
// prefix for every benchmark.
void Request(benchmark::State& state, const std::string& text) {
  enginesim::SimEngine engine;
  for (int i = 0; i < 50; ++i) engine.Tick();
  const std::string request = "execute\n" + text;
  for (auto _ : state) benchmark::DoNotOptimize(engine.HandleRequest(request));
}

void BM_TrivialRequest(benchmark::State& state) { Request(state, "outv 1"); }
BENCHMARK(BM_TrivialRequest);

void BM_PollPaused(benchmark::State& state) { Request(state, "outv paws"); }
BENCHMARK(BM_PollPaused);

// One line per enumerated agent, giving four space-separated values and ending in a newline.
void BM_AgentListing(benchmark::State& state) {
  Request(state,
          "enum 0 0 0 outv fmly outs \" \" outv gnus outs \" \" outv spcs outs \" \" outv unid outs \"\\n\" "
          "next ");
}
BENCHMARK(BM_AgentListing);

void BM_SourceQuery(benchmark::State& state) {
  Request(state,
          "targ agnt 1001 doif targ = null outv 0 else outv 1 outs \" \" outv codf outs \" \" outv codg outs "
          "\" \" "
          "outv cods outs \" \" outv code outs \" \" outv codp outs \" \" endi");
}
BENCHMARK(BM_SourceQuery);

void BM_ScriptSource(benchmark::State& state) { Request(state, "outs sorc 2 13 5000 9"); }
BENCHMARK(BM_ScriptSource);

// Unlike Request there are no ticks before timing, and every iteration advances the same engine.
void BM_WorldTick(benchmark::State& state) {
  enginesim::SimEngine engine;
  for (auto _ : state) engine.Tick();
}
BENCHMARK(BM_WorldTick);

}  // namespace

BENCHMARK_MAIN();

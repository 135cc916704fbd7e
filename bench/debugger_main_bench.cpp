// The debugger's main window in numbers. Run with QT_QPA_PLATFORM unset: the
// program sets offscreen itself.
//   Tree/FirstFill/N     a fresh tree filled from a canned reply of N agents;
//                        goal: 100,000 at most 12 times 10,000
//   Tree/Churn/N         a refresh with 1% births and 1% deaths
//   Tree/ReadFloor/N     reading and sorting that reply alone (the floor);
//                        goal: Churn at most 3 times ReadFloor
//   Tree/Filter/100000   the filter set on a tree of 100,000 agents, a
//                        classifier pattern and a unique id in turn, and
//                        cleared; goal: under 100 ms
//   RefreshAll           tree, status fields and shown monitor, no watch
//                        windows, live engine
//   BareRefreshRequests  the same requests back to back through the runner
//   RefreshAllAgainstBare both alternately in one loop: their ratio (goal 1.3)
//   Monitor/Append10MB/P 10 MB of trace appended in 200-byte pieces, P
//                        pieces per turn of the event loop; goal 10 MB/s,
//                        the last megabyte no dearer than the first
//   Monitor/TurnsOnly    as many event-loop turns with nothing appended: the
//                        floor of Append10MB/1
//   FastDrive            steps per second with drive and fast drive on
//   BareTock             the "dbg: tock" round trip alone
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <memory>
#include <string>

#include "archive/SyntaxDescription.h"
#include "bench/SampleEngine.h"
#include "debugger/AgentFilter.h"
#include "debugger/CAgentTree.h"
#include "debugger/CMainFrame.h"
#include "debugger/CMonitorDialog.h"
#include "debugger/CommandIds.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/EngineLink.h"
#include "debugger/ScriptedEngine.h"
#include "engine/CommandRunner.h"

namespace {

namespace fs = std::filesystem;
using debugger::AgentKey;
using debugger::CAgentTree;

std::string gameName;

// `count` agents spread over 4 families, 10 genera and 5 species each, ids
// from `firstId`, listed in the engine's order (by unique id).
std::string CannedReply(int count, int firstId, int skipEvery = 0) {
  std::string reply;
  for (int i = 0; i < count; ++i) {
    if (skipEvery > 0 && i % skipEvery == 0) continue;
    const int id = firstId + i;
    reply += std::to_string(1 + id % 4) + " " + std::to_string(1 + id / 4 % 10) + " " +
             std::to_string(1000 + id / 40 % 5) + " " + std::to_string(id) + "\n";
  }
  return reply;
}

// An engine whose every reply is `*reply`.
class CannedLink : public debugger::EngineLink {
 public:
  explicit CannedLink(const std::string* reply) : reply_(reply) {}
  bool Execute(const std::string&, std::string& out) override {
    out = *reply_;
    return true;
  }
  std::string FetchScriptSource(std::uint8_t, std::uint8_t, std::uint16_t, std::uint16_t, int&) override {
    return "";
  }

 private:
  const std::string* reply_;
};

void BM_TreeFirstFill(benchmark::State& state) {
  const std::string reply = CannedReply(static_cast<int>(state.range(0)), 1000);
  CannedLink link(&reply);
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<CAgentTree>(link);
    state.ResumeTiming();
    tree->Refresh();
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeFirstFill)
    ->Name("Tree/FirstFill")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// Alternates between two lists of N agents that differ in N/100 deaths
// (every 100th agent of the first) and N/100 births (new ids at the end).
void BM_TreeChurn(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string before = CannedReply(count, 1000);
  const std::string after = CannedReply(count, 1000, 100) + CannedReply(count / 100, 2 * count + 1000);
  std::string reply = before;
  CannedLink link(&reply);
  auto tree = std::make_unique<CAgentTree>(link);
  tree->Refresh();
  bool flip = false;
  for (auto _ : state) {
    reply = flip ? before : after;
    flip = !flip;
    tree->Refresh();
  }
  if (tree->agents().size() < static_cast<size_t>(count) * 99 / 100) state.SkipWithError("the tree lost agents");
}
BENCHMARK(BM_TreeChurn)->Name("Tree/Churn")->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TreeReadFloor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string reply = CannedReply(count, 1000, 100) + CannedReply(count / 100, 2 * count + 1000);
  for (auto _ : state) benchmark::DoNotOptimize(debugger::ReadAgentList(reply));
}
BENCHMARK(BM_TreeReadFloor)->Name("Tree/ReadFloor")->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The filter on 100,000 agents: a classifier pattern (a quarter of them
// pass), a unique id, and no filter again; each iteration is all three, so
// one filter takes a third of its time.
void BM_TreeFilter(benchmark::State& state) {
  const std::string reply = CannedReply(100000, 1000);
  CannedLink link(&reply);
  auto tree = std::make_unique<CAgentTree>(link);
  tree->Refresh();
  std::string error;
  const auto pattern = debugger::AgentFilter::Parse("2 * *", error);
  const auto id = debugger::AgentFilter::Parse("55555", error);
  for (auto _ : state) {
    tree->SetFilter(*pattern);
    tree->SetFilter(*id);
    tree->SetFilter(debugger::AgentFilter());
  }
}
BENCHMARK(BM_TreeFilter)->Name("Tree/Filter/100000")->Unit(benchmark::kMillisecond);

// A main window on the live engine, its monitor shown.
struct LiveFrame {
  LiveFrame() : runner(gameName), link(runner) {
    frame = std::make_unique<debugger::CMainFrame>(debugger::CMainFrame::Environment{
        link, archive::ProgramSyntaxDescription(), fs::temp_directory_path().string(), gameName, {}});
  }
  engine::CommandRunner runner;
  debugger::RunnerLink link;
  std::unique_ptr<debugger::CMainFrame> frame;
};

void BM_RefreshAll(benchmark::State& state) {
  LiveFrame live;
  live.frame->ToggleMonitor();
  for (auto _ : state) live.frame->RefreshAll();
  live.frame->ToggleMonitor();
}
BENCHMARK(BM_RefreshAll)->Name("RefreshAll")->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareRefreshRequests(benchmark::State& state) {
  engine::CommandRunner runner(gameName);
  const std::string texts[] = {debugger::PollPausedText(), debugger::PollFollowedText(),
                               debugger::EnumAgentsText(), debugger::TickText(), debugger::PollText()};
  std::string reply;
  for (auto _ : state) {
    for (const std::string& text : texts) runner.Execute(text, reply, true);
  }
}
BENCHMARK(BM_BareRefreshRequests)->Name("BareRefreshRequests")->UseRealTime()->Unit(benchmark::kMicrosecond);

// RefreshAll and its bare requests alternately in one loop, so that a busy
// machine slows both alike; the counter is the ratio of their total times.
void BM_RefreshAllAgainstBare(benchmark::State& state) {
  LiveFrame live;
  live.frame->ToggleMonitor();
  engine::CommandRunner runner(gameName);
  const std::string texts[] = {debugger::PollPausedText(), debugger::PollFollowedText(),
                               debugger::EnumAgentsText(), debugger::TickText(), debugger::PollText()};
  std::string reply;
  double refreshSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    live.frame->RefreshAll();
    refreshSeconds += static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    clock.restart();
    for (const std::string& text : texts) runner.Execute(text, reply, true);
    bareSeconds += static_cast<double>(clock.nsecsElapsed()) * 1e-9;
  }
  live.frame->ToggleMonitor();
  state.counters["refresh_over_bare"] = refreshSeconds / bareSeconds;
}
BENCHMARK(BM_RefreshAllAgainstBare)
    ->Name("RefreshAllAgainstBare")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// 10 MB of trace appended to the shown monitor in pieces of 200 bytes, with
// a turn of the event loop after every `range(0)` pieces (the monitor puts
// the pieces of one turn into its text together); the counters give the
// time of the first and of the last megabyte, which stay alike when an
// append costs the same however long the text already is.
void BM_MonitorAppend10MB(benchmark::State& state) {
  std::string piece;
  for (int i = 0; i < 8; ++i) piece += "critter 1001 rests\nbird 10\n";
  piece.resize(200);
  constexpr size_t kMegabyte = 1u << 20;
  for (auto _ : state) {
    debugger::ScriptedEngine noEngine;
    noEngine.running = false;
    debugger::CMonitorDialog monitor(noEngine);
    monitor.show();
    QElapsedTimer clock;
    clock.start();
    double firstMs = 0, lastMs = 0;
    qint64 megabyteStart = 0;
    const size_t perTurn = static_cast<size_t>(state.range(0));
    size_t pieces = 0;
    for (size_t written = 0; written < 10 * kMegabyte; written += piece.size()) {
      monitor.Append(piece);
      if (++pieces % perTurn == 0) QCoreApplication::processEvents();
      if ((written + piece.size()) / kMegabyte != written / kMegabyte) {
        const qint64 now = clock.elapsed();
        if (megabyteStart == 0 && firstMs == 0) firstMs = static_cast<double>(now);
        lastMs = static_cast<double>(now - megabyteStart);
        megabyteStart = now;
      }
    }
    monitor.Flush();                    // every piece in the text
    QCoreApplication::processEvents();  // one paint of the end state
    state.counters["first_MB_ms"] = firstMs;
    state.counters["last_MB_ms"] = lastMs;
  }
  state.SetBytesProcessed(state.iterations() * 10 * kMegabyte);
}
BENCHMARK(BM_MonitorAppend10MB)
    ->Name("Monitor/Append10MB")
    ->Arg(1)
    ->Arg(50)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor of Monitor/Append10MB/1: as many turns of the event loop with
// the monitor shown, nothing appended.
void BM_MonitorTurnsOnly(benchmark::State& state) {
  constexpr size_t kTurns = 10u * (1u << 20) / 200;
  for (auto _ : state) {
    debugger::ScriptedEngine noEngine;
    noEngine.running = false;
    debugger::CMonitorDialog monitor(noEngine);
    monitor.show();
    for (size_t turn = 0; turn < kTurns; ++turn) QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_MonitorTurnsOnly)
    ->Name("Monitor/TurnsOnly")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_FastDrive(benchmark::State& state) {
  LiveFrame live;
  engine::CommandRunner probe(gameName);
  std::string reply;
  for (auto _ : state) {
    live.frame->RunCommand(debugger::kIdFastDrive);
    probe.Execute("outv wtik", reply, true);
    const long first = std::stol(reply);
    live.frame->RunCommand(debugger::kIdDriveGame);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    live.frame->RunCommand(debugger::kIdDriveGame);
    live.frame->RunCommand(debugger::kIdFastDrive);
    probe.Execute("outv wtik", reply, true);
    state.counters["steps_per_s"] =
        static_cast<double>(std::stol(reply) - first) * 1000.0 / static_cast<double>(clock.elapsed());
  }
}
BENCHMARK(BM_FastDrive)->Name("FastDrive")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareTock(benchmark::State& state) {
  engine::CommandRunner runner(gameName);
  std::string reply;
  runner.Execute("dbg: paws", reply, true);
  for (auto _ : state) runner.Execute("dbg: tock", reply, true);
  runner.Execute("dbg: play", reply, true);
  state.counters["tocks_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareTock)->Name("BareTock")->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::SampleEngine engine("debugger_main_bench");
  setenv("ZOETRIANS_REGISTRY", engine.registry().c_str(), 1);  // placements stay out of the user's
  if (!engine.Start()) return 1;
  gameName = engine.gameName();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

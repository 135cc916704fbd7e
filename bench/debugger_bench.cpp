// The watch window's source view and refresh.
//
// Source view, on a 2,000-line script: AnalyseText alone (check and colour
// to rich text), ReadRtf alone (our reader of that rich text), filling the
// text document, and SetColouredText (all three). The reader's goal: at most
// AnalyseText's own time in the same run.
//
// Refresh: five agent watch windows of ten rows each, source shown, against
// the sample engine served on a thread of this process with its world
// paused (the scripts do not change). RefreshAll is every window's
// RefreshValues; the floor is the same requests made with bare Execute and
// FetchScriptSource calls. Goal: at most 1.3 times the floor. The same pair
// again through a relay (served on a thread of this process) beside the
// engine: RefreshAll/Relay against BareRequests/Relay, the same goal.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTextDocument>
#include <QTreeWidget>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "debugger/CMacroEditCtrl.h"
#include "debugger/CWatchDialog.h"
#include "debugger/EngineLink.h"
#include "debugger/RtfReader.h"
#include "debugger/WatchTexts.h"
#include "engine/CommandRunner.h"
#include "engine/RelayTransport.h"
#include "enginesim/EngineServer.h"
#include "relay/RelayServer.h"
#include "script/ScriptChecker.h"
#include "testsupport/Programs.h"

namespace {

const archive::SyntaxDescription& SampleSyntax() {
  static archive::SyntaxDescription* syntax = [] {
    auto* s = new archive::SyntaxDescription();
    std::string error;
    if (!s->Load(testsupport::SampleSyntaxPath(), error)) {
      std::cerr << "sample syntax: " << error << "\n";
      std::exit(1);
    }
    return s;
  }();
  return *syntax;
}

// 2,000 lines in the style of the sample world's scripts.
std::string Script2000() {
  static const char* const kLines[] = {
      "* Critter: wander about, rest now and then.\r\n",
      "addv ov00 1\r\n",
      "doif ov00 ge 4\r\n",
      "  setv ov00 0\r\n",
      "  sets va00 \"critter \"\r\n",
      "  adds va00 vtos unid\r\n",
      "  adds va00 \" rests\\n\"\r\n",
      "  dbg: outs va00\r\n",
      "else\r\n",
      "  mvby rand -8 8 rand -8 8\r\n",
      "endi\r\n",
      "\r\n",
  };
  std::string text;
  for (int line = 0; line < 2000; ++line) text += kLines[line % 12];
  return text;
}

void BM_AnalyseText(benchmark::State& state) {
  const std::string script = Script2000();
  script::ScriptChecker checker(SampleSyntax());
  for (auto _ : state) {
    checker.AnalyseText(script);
    benchmark::DoNotOptimize(checker.GetRichText().data());
  }
}
BENCHMARK(BM_AnalyseText)->Unit(benchmark::kMicrosecond);

void BM_ReadRtf(benchmark::State& state) {
  script::ScriptChecker checker(SampleSyntax());
  checker.AnalyseText(Script2000());
  const std::string rtf = checker.GetRichText();
  debugger::RichDocument doc;
  std::string error;
  for (auto _ : state) {
    if (!debugger::ReadRtf(rtf, doc, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(doc.text.data());
  }
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMicrosecond);

void BM_FillTextDocument(benchmark::State& state) {
  script::ScriptChecker checker(SampleSyntax());
  checker.AnalyseText(Script2000());
  debugger::RichDocument doc;
  std::string error;
  debugger::ReadRtf(checker.GetRichText(), doc, error);
  QTextDocument document;
  for (auto _ : state) debugger::FillTextDocument(doc, document);
}
BENCHMARK(BM_FillTextDocument)->Unit(benchmark::kMicrosecond);

void BM_SetColouredText(benchmark::State& state) {
  const std::string script = Script2000();
  debugger::CMacroEditCtrl view(SampleSyntax());
  for (auto _ : state) view.SetColouredText(script);
}
BENCHMARK(BM_SetColouredText)->Unit(benchmark::kMicrosecond);

// The sample engine on a thread, paused, and a relay beside it on another.
class Engine {
 public:
  Engine() {
    game_ = "bench_watch_" + std::to_string(::getpid());
    enginesim::ServerOptions options;
    options.gameName = game_;
    std::string error;
    if (!server_.Start(options, error)) {
      std::cerr << "engine: " << error << "\n";
      std::exit(1);
    }
    thread_ = std::thread([this] { server_.Run(stop_); });
    runner_ = std::make_unique<engine::CommandRunner>(game_);
    link_ = std::make_unique<debugger::RunnerLink>(*runner_);
    std::string reply;
    runner_->Execute("dbg: paws", reply, true);

    relay::RelayOptions relayOptions;
    relayOptions.gameName = game_;
    relayOptions.port = 0;
    relayOptions.token = "bench token";
    relay_ = std::make_unique<relay::RelayServer>(relayOptions, std::cerr);
    if (!relay_->Listen(error)) {
      std::cerr << "relay: " << error << "\n";
      std::exit(1);
    }
    relayThread_ = std::thread([this] { relay_->Run(); });
    ::setenv("ZOETRIANS_ENGINE_TOKEN", relayOptions.token.c_str(), 1);
    remoteRunner_ = std::make_unique<engine::CommandRunner>(std::make_unique<engine::RelayTransport>(
        "127.0.0.1:" + std::to_string(relay_->port()), [game = game_] { return game; }));
    remoteLink_ = std::make_unique<debugger::RunnerLink>(*remoteRunner_);
  }
  ~Engine() {
    relay_->Stop();
    relayThread_.join();
    stop_ = true;
    thread_.join();
  }
  engine::CommandRunner& runner(bool throughRelay) { return throughRelay ? *remoteRunner_ : *runner_; }
  debugger::EngineLink& link(bool throughRelay) { return throughRelay ? *remoteLink_ : *link_; }

 private:
  std::string game_;
  enginesim::EngineServer server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::unique_ptr<engine::CommandRunner> runner_;
  std::unique_ptr<debugger::RunnerLink> link_;
  std::unique_ptr<relay::RelayServer> relay_;
  std::thread relayThread_;
  std::unique_ptr<engine::CommandRunner> remoteRunner_;
  std::unique_ptr<debugger::RunnerLink> remoteLink_;
};

class Host : public debugger::WatchHost {
 public:
  void RegisterWatch(debugger::WatchWindow* w) override { watches.push_back(w); }
  void UnregisterWatch(debugger::WatchWindow*) override {}
  void RefreshAll() override {
    for (debugger::WatchWindow* w : watches) w->RefreshValues();
  }
  std::int32_t FollowedId() const override { return -1; }
  void OpenWatch(const debugger::AgentKey&, const std::string&, const std::string&) override {}
  bool ForwardKey(int, int) override { return false; }
  std::vector<debugger::WatchWindow*> watches;
};

const char* const kRows[] = {"outv unid", "outv fmly", "outv gnus", "outv spcs", "outv posx",
                             "outv posy", "outv ov00", "outv ov01", "outv codp", "outs gnam"};
// The critters, the shy critter and the birds of the sample world.
const debugger::AgentKey kAgents[] = {
    {2, 13, 5000, 1001}, {2, 13, 5000, 1002}, {2, 13, 5000, 1003}, {2, 13, 5002, 1004}, {2, 15, 1000, 1005}};

Engine& SharedEngine() {
  static Engine* engine = new Engine();
  return *engine;
}

void BM_RefreshAll(benchmark::State& state, bool throughRelay) {
  Engine& engine = SharedEngine();
  Host host;
  std::vector<std::unique_ptr<debugger::CWatchDialog>> windows;
  for (const debugger::AgentKey& key : kAgents) {
    windows.push_back(std::make_unique<debugger::CWatchDialog>(debugger::WatchEnvironment{
        host, engine.link(throughRelay), SampleSyntax(), "/nonexistent", "none"}));
    windows.back()->Init(key, "", "");
    for (const char* row : kRows)
      windows.back()->InsertRow(windows.back()->list()->topLevelItemCount(), "", row);
  }
  host.RefreshAll();  // the first refresh colours the scripts
  for (auto _ : state) host.RefreshAll();
  state.counters["requests"] = 5 * 12;
}
BENCHMARK_CAPTURE(BM_RefreshAll, Local, false)->Name("BM_RefreshAll")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RefreshAll, Relay, true)
    ->Name("BM_RefreshAll/Relay")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_BareRequests(benchmark::State& state, bool throughRelay) {
  Engine& engine = SharedEngine();
  engine::CommandRunner& runner = engine.runner(throughRelay);
  std::string reply;
  for (auto _ : state) {
    for (const debugger::AgentKey& key : kAgents) {
      const std::string target = debugger::AgentTarget(key.uniqueId);
      for (const char* row : kRows) runner.Execute(debugger::RowText(target, row), reply, true);
      runner.Execute(debugger::SourceQueryText(target), reply, true);
      const debugger::SourcePosition at = debugger::ParseSourceReply(reply);
      int head = 0;
      benchmark::DoNotOptimize(
          runner.FetchScriptSource(static_cast<uint8_t>(at.family), static_cast<uint8_t>(at.genus),
                                   static_cast<uint16_t>(at.species), static_cast<uint16_t>(at.event), head));
    }
  }
  state.counters["requests"] = 5 * 12;
}
BENCHMARK_CAPTURE(BM_BareRequests, Local, false)->Name("BM_BareRequests")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BareRequests, Relay, true)
    ->Name("BM_BareRequests/Relay")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

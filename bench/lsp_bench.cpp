// vesk-lsp's cost per change: a didChange of a 2,000-line script (LF line
// ends, as editors send them, with an error every 50 lines) handled up to
// its publishDiagnostics frame written, beside AnalyseText of the same text
// on one checker. After the run the ratio of the two (CPU time, so that a
// busy machine does not skew it; the median with --benchmark_repetitions)
// is printed, and the part of it that is parsing the message; the goal is
// at most 1.5 (the protocol's own cost, JSON included, at most half again).
// The server's checkers do not write the rich-text document, so the ratio
// to AnalyseText without it is printed as well.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "archive/SyntaxVocabulary.h"
#include "lsp/LanguageServer.h"
#include "lsp/MessageJson.h"
#include "lsp/MessageReader.h"
#include "script/ScriptChecker.h"
#include "script/SourceText.h"
#include "testsupport/Programs.h"

namespace {

constexpr int kLines = 2000;
constexpr char kUri[] = "file:///bench.vesk";

// 2,000 lines of event scripts; every 50th line is a statement in error.
const std::string& Script() {
  static const std::string text = [] {
    static const char* const kBody[] = {
        "* move towards the food and eat it",
        "targ ownr",
        "setv va00 rand 1 10",
        "doif va00 gt 5 and posx < 100.5",
        "\touts \"big step\" outv va00",
        "elif va00 eq 3",
        "\tmvto 10 20",
        "else",
        "\twait 2",
        "endi",
        "enum 2 13 5000",
        "\tdoif unid <> 1234 seta va01 targ endi",
        "next",
        "reps 3",
        "\tsetv va02 va02",
        "repe",
        "",
    };
    std::string s;
    int line = 0;
    for (int event = 0; line < kLines; ++event) {
      s += "scrp 2 13 5000 " + std::to_string(event % 256) + "\n";
      ++line;
      for (int i = 0; i < 6 && line < kLines - 1; ++i) {
        for (const char* body : kBody) {
          if (line >= kLines - 1) break;
          s += (line % 50 == 25) ? "setv va00 \"not a number\"" : body;
          s += "\n";
          ++line;
        }
      }
      s += "endm\n";
      ++line;
    }
    return s;
  }();
  return text;
}

std::string DidChangeFrame(int version) {
  const lsp::Json message = {{"jsonrpc", "2.0"},
                             {"method", "textDocument/didChange"},
                             {"params",
                              {{"textDocument", {{"uri", kUri}, {"version", version}}},
                               {"contentChanges", {{{"text", Script()}}}}}}};
  return lsp::FrameMessage(message.dump());
}

void Analyse(benchmark::State& state, bool document) {
  archive::SyntaxDescription syntax;
  if (!syntax.Load(testsupport::SampleSyntaxPath())) {
    state.SkipWithError("cannot load the sample game's syntax");
    return;
  }
  script::ScriptChecker checker(syntax);
  checker.SetRichText(document);
  const script::SourceText source(Script());
  for (auto _ : state) {
    checker.AnalyseText(source.checkedText());
    benchmark::DoNotOptimize(checker.errorStatements().size());
  }
  state.counters["errors"] = static_cast<double>(checker.errorStatements().size());
}
void AnalyseText(benchmark::State& state) { Analyse(state, true); }
BENCHMARK(AnalyseText)->Unit(benchmark::kMicrosecond);

// The same without writing the rich-text document, which the server does
// not write either: the checker's part of a change.
void AnalyseTextNoDocument(benchmark::State& state) { Analyse(state, false); }
BENCHMARK(AnalyseTextNoDocument)->Unit(benchmark::kMicrosecond);

void DidChangeToPublishDiagnostics(benchmark::State& state) {
  size_t written = 0;
  lsp::LanguageServer server(testsupport::SampleSyntaxPath(),
                             [&written](const std::string& frame) { written += frame.size(); });
  server.Receive(lsp::FrameMessage(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
  const lsp::Json open = {
      {"jsonrpc", "2.0"},
      {"method", "textDocument/didOpen"},
      {"params", {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", Script()}}}}}};
  server.Receive(lsp::FrameMessage(open.dump()));
  // Two versions in turn, framed before the run as the client would send them.
  const std::string frames[2] = {DidChangeFrame(2), DidChangeFrame(3)};
  int turn = 0;
  for (auto _ : state) {
    server.Receive(frames[turn ^= 1]);
  }
  state.counters["bytes_written"] =
      benchmark::Counter(static_cast<double>(written), benchmark::Counter::kAvgIterations);
}
BENCHMARK(DidChangeToPublishDiagnostics)->Unit(benchmark::kMicrosecond);

// A server that has opened `text` (and answered initialize), with the
// syntax at `syntaxPath`.
std::unique_ptr<lsp::LanguageServer> OpenServer(const std::string& syntaxPath, const std::string& text,
                                                size_t& written) {
  auto server = std::make_unique<lsp::LanguageServer>(
      syntaxPath, [&written](const std::string& frame) { written += frame.size(); });
  server->Receive(lsp::FrameMessage(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
  const lsp::Json open = {{"jsonrpc", "2.0"},
                          {"method", "textDocument/didOpen"},
                          {"params", {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", text}}}}}};
  server->Receive(lsp::FrameMessage(open.dump()));
  return server;
}

lsp::Json LineRange(int line, int from, int to) {
  return {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", line}, {"character", to}}}};
}

// A change of one line (as editors send a keystroke: its range and new
// text) of the 2,000-line script up to its publishDiagnostics frame.
// Goal: at most 1.2 times AnalyseText of the script.
void IncrementalChangeToPublishDiagnostics(benchmark::State& state) {
  size_t written = 0;
  const auto server = OpenServer(testsupport::SampleSyntaxPath(), Script(), written);
  std::string frames[2];
  for (int turn = 0; turn < 2; ++turn) {
    // Line 2 is "targ ownr": "ownr" becomes "null" and back.
    const lsp::Json change = {
        {"jsonrpc", "2.0"},
        {"method", "textDocument/didChange"},
        {"params",
         {{"textDocument", {{"uri", kUri}, {"version", 2 + turn}}},
          {"contentChanges", {{{"range", LineRange(2, 5, 9)}, {"text", turn ? "ownr" : "null"}}}}}}};
    frames[turn] = lsp::FrameMessage(change.dump());
  }
  int turn = 0;
  for (auto _ : state) server->Receive(frames[turn ^= 1]);
}
BENCHMARK(IncrementalChangeToPublishDiagnostics)->Unit(benchmark::kMicrosecond);

// A completion request at a point of the 2,000-line script, a different
// line each time (statement starts and arguments), answered with the
// best 100 words.
// Goal: under 2 ms each.
void CompletionInTheScript(benchmark::State& state) {
  size_t written = 0;
  const auto server = OpenServer(testsupport::SampleSyntaxPath(), Script(), written);
  std::vector<std::string> frames;
  for (int line = 0; line < kLines; line += 7) {
    const lsp::Json request = {{"jsonrpc", "2.0"},
                               {"id", 100 + line},
                               {"method", "textDocument/completion"},
                               {"params",
                                {{"textDocument", {{"uri", kUri}}},
                                 {"position", {{"line", line}, {"character", 5 + line % 5}}}}}};
    frames.push_back(lsp::FrameMessage(request.dump()));
  }
  size_t next = 0;
  for (auto _ : state) {
    server->Receive(frames[next]);
    next = (next + 1) % frames.size();
  }
}
BENCHMARK(CompletionInTheScript)->Unit(benchmark::kMicrosecond);

// Rename of a label used 500 times (a script of 500 "gsub" lines and
// its "subr"), answered with the whole edit. Goal: under 5 ms.
void RenameLabelUsed500Times(benchmark::State& state) {
  archive::SyntaxDescription syntax;
  if (!syntax.Load(testsupport::SampleSyntaxPath())) {
    state.SkipWithError("cannot load the sample game's syntax");
    return;
  }
  archive::SyntaxEntry gsub;
  gsub.name = "gsub";
  gsub.argumentTypes = "#";
  gsub.argumentNames = "label";
  syntax.tables[archive::kCommandTable].push_back(gsub);
  const std::string path = testsupport::SampleSyntaxPath() + ".with-gsub";
  if (!syntax.Save(path)) {
    state.SkipWithError("cannot write the syntax with gsub");
    return;
  }
  std::string text = "scrp 1 2 3 4\n";
  for (int i = 0; i < 500; ++i) text += "  gsub walk\n  outv " + std::to_string(i) + "\n";
  text += "  stop\n  subr walk\n  retn\nendm\n";
  size_t written = 0;
  const auto server = OpenServer(path, text, written);
  const lsp::Json request = {{"jsonrpc", "2.0"},
                             {"id", 7},
                             {"method", "textDocument/rename"},
                             {"params",
                              {{"textDocument", {{"uri", kUri}}},
                               {"position", {{"line", 1}, {"character", 8}}},
                               {"newName", "stroll"}}}};
  const std::string frame = lsp::FrameMessage(request.dump());
  written = 0;
  for (auto _ : state) server->Receive(frame);
  state.counters["reply_bytes"] =
      benchmark::Counter(static_cast<double>(written), benchmark::Counter::kAvgIterations);
  std::remove(path.c_str());
}
BENCHMARK(RenameLabelUsed500Times)->Unit(benchmark::kMicrosecond);

// Heap bytes in use (malloc's own count, the mapped blocks included).
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// What an open document costs: 10,000 documents of 75 bytes opened, the
// heap's growth per document, and what is left once they are closed.
// Goal: at most twice the text plus 4 KB per document.
void OpenDocumentsMemory(benchmark::State& state) {
  constexpr int kDocuments = 10000;
  const std::string text = "scrp 2 13 5000 1\n\tsetv va00 rand 1 10\n\touts \"seventy-five bytes\"\nendm\n";
  double perDocument = 0, leftPerDocument = 0;
  for (auto _ : state) {
    lsp::LanguageServer server(testsupport::SampleSyntaxPath(), [](const std::string&) {});
    server.Receive(lsp::FrameMessage(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
    std::vector<std::string> frames;
    for (int i = 0; i < kDocuments; ++i) {
      const lsp::Json open = {{"jsonrpc", "2.0"},
                              {"method", "textDocument/didOpen"},
                              {"params",
                               {{"textDocument",
                                 {{"uri", "file:///d/" + std::to_string(i) + ".vesk"}, {"version", 1}, {"text", text}}}}}};
      frames.push_back(lsp::FrameMessage(open.dump()));
    }
    const size_t before = HeapInUse();
    for (const std::string& frame : frames) server.Receive(frame);
    perDocument = static_cast<double>(HeapInUse() - before) / kDocuments;
    for (int i = 0; i < kDocuments; ++i) {
      const lsp::Json close = {{"jsonrpc", "2.0"},
                               {"method", "textDocument/didClose"},
                               {"params", {{"textDocument", {{"uri", "file:///d/" + std::to_string(i) + ".vesk"}}}}}};
      server.Receive(lsp::FrameMessage(close.dump()));
    }
    leftPerDocument = (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / kDocuments;
  }
  state.counters["text_B"] = static_cast<double>(text.size());
  state.counters["B/document"] = perDocument;
  state.counters["goal_B/document"] = 2.0 * static_cast<double>(text.size()) + 4096;
  state.counters["left_after_close_B/document"] = leftPerDocument;
}
BENCHMARK(OpenDocumentsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string DidChangeBody() {
  const std::string frame = DidChangeFrame(2);
  return frame.substr(frame.find("\r\n\r\n") + 4);
}

// The server's parse of the didChange message's body (the text decoded by
// our own scanner, the rest by the JSON library).
void ParseDidChangeMessage(benchmark::State& state) {
  const std::string body = DidChangeBody();
  for (auto _ : state) {
    lsp::Json message = lsp::ParseMessage(body);
    benchmark::DoNotOptimize(message.is_discarded());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(ParseDidChangeMessage)->Unit(benchmark::kMicrosecond);

// The JSON library alone parsing the same body, for comparison.
void ParseDidChangeJson(benchmark::State& state) {
  const std::string body = DidChangeBody();
  for (auto _ : state) {
    lsp::Json message = lsp::Json::parse(body, nullptr, false);
    benchmark::DoNotOptimize(message.is_discarded());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(ParseDidChangeJson)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's CPU time per iteration: the
// median when the run is repeated (--benchmark_repetitions), else the run's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times[name] = run.GetAdjustedCPUTime();
        medians.insert(name);
      } else if (run.run_type == Run::RT_Iteration && !medians.count(name)) {
        times[name] = run.GetAdjustedCPUTime();
      }
    }
  }
  std::map<std::string, double> times;
  std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto analyse = reporter.times.find("AnalyseText");
  const auto checking = reporter.times.find("AnalyseTextNoDocument");
  const auto change = reporter.times.find("DidChangeToPublishDiagnostics");
  const auto parse = reporter.times.find("ParseDidChangeMessage");
  const auto library = reporter.times.find("ParseDidChangeJson");
  const auto incremental = reporter.times.find("IncrementalChangeToPublishDiagnostics");
  if (analyse != reporter.times.end() && incremental != reporter.times.end() && analyse->second > 0) {
    std::cout << "one-line range change to publishDiagnostics / AnalyseText (CPU time): "
              << incremental->second / analyse->second << " (goal: at most 1.2)" << std::endl;
  }
  if (analyse != reporter.times.end() && change != reporter.times.end() && analyse->second > 0) {
    std::cout << "didChange to publishDiagnostics / AnalyseText (CPU time): "
              << change->second / analyse->second << " (goal: at most 1.5)" << std::endl;
    if (parse != reporter.times.end()) {
      std::cout << "of which parsing the message / AnalyseText: " << parse->second / analyse->second
                << std::endl;
    }
    if (checking != reporter.times.end() && checking->second > 0) {
      std::cout << "didChange to publishDiagnostics / AnalyseText without the document: "
                << change->second / checking->second << std::endl;
    }
    if (library != reporter.times.end()) {
      std::cout << "(the JSON library alone parsing it / AnalyseText: " << library->second / analyse->second
                << ")" << std::endl;
    }
  }
  return 0;
}

// AnalyseText on generated 1 MB and 10 MB scripts, in bytes per second,
// against the floor of a loop that only splits the text at blanks and line
// ends and copies each token to the heap. AnalyseText runs on one checker
// again and again (as a source view re-colours its text), on a new checker
// each time (as veskcheck checks a file), and with the per-analysis lookup
// cache off, so that every word scans its table as the syntax
// description's lookups do.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "script/ScriptChecker.h"

namespace {

// A script of at least `size` bytes made of event scripts in the style a
// game's agents use: blocks, conditions, value words, strings, comments.
std::string GenerateScript(size_t size) {
  static const char* const kBody[] = {
      "* move towards the food and eat it\r\n",
      "targ ownr\r\n",
      "setv va00 rand 1 10\r\n",
      "doif va00 gt 5 and posx < 100.5\r\n",
      "\touts \"big step \\\"now\\\"\" outv va00\r\n",
      "elif va00 eq 3\r\n",
      "\tmvto 10 20\r\n",
      "else\r\n",
      "\twait 2\r\n",
      "endi\r\n",
      "enum 2 13 5000\r\n",
      "\tdoif unid <> 1234 seta va01 targ endi\r\n",
      "next\r\n",
      "reps 3\r\n",
      "\tsetv va02 va02\r\n",
      "repe\r\n",
      "\r\n",
  };
  std::string text;
  text.reserve(size + 4096);
  for (int event = 0; text.size() < size; ++event) {
    text += "scrp 2 13 5000 " + std::to_string(event % 256) + "\r\n";
    for (int i = 0; i < 8; ++i) {
      for (const char* line : kBody) text += line;
    }
    text += "endm\r\n";
  }
  return text;
}

const archive::SyntaxDescription& SampleSyntax() {
  static archive::SyntaxDescription syntax;
  static bool loaded = false;
  if (!loaded) {
    const char* dir = std::getenv("ZOETRIANS_GAME_DIR");
    const std::string path = std::string(dir ? dir : ZOETRIANS_SAMPLE_GAME_DIR) + "/vesk.syntax";
    if (!syntax.Load(path)) {
      std::cerr << "cannot load " << path << "\n";
      std::exit(1);
    }
    loaded = true;
  }
  return syntax;
}

const std::string& Script(size_t megabytes) {
  static std::string scripts[11];
  std::string& s = scripts[megabytes];
  if (s.empty()) s = GenerateScript(megabytes << 20);
  return s;
}

void AnalyseText(benchmark::State& state, bool cache) {
  const std::string& text = Script(static_cast<size_t>(state.range(0)));
  script::ScriptChecker checker(SampleSyntax());
  checker.SetLookupCache(cache);
  checker.AnalyseText(text);
  if (!checker.errorStatements().empty()) {
    state.SkipWithError(("generated script has errors: " +
                         checker.statements()[checker.errorStatements()[0]].message)
                            .c_str());
    return;
  }
  for (auto _ : state) {
    checker.AnalyseText(text);
    benchmark::DoNotOptimize(checker.GetRichText().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_AnalyseText(benchmark::State& state) { AnalyseText(state, true); }

// A new checker for every text, as veskcheck does for each file: nothing
// is reused from an earlier analysis.
void BM_AnalyseTextFreshChecker(benchmark::State& state) {
  const std::string& text = Script(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    script::ScriptChecker checker(SampleSyntax());
    checker.AnalyseText(text);
    benchmark::DoNotOptimize(checker.GetRichText().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
void BM_AnalyseTextLinearLookups(benchmark::State& state) { AnalyseText(state, false); }

void BM_SplitAndCopyFloor(benchmark::State& state) {
  const std::string& text = Script(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::unique_ptr<char[]>> tokens;
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && std::strchr(" \t\r\n", text[i]) && text[i] != '\0') ++i;
      const size_t start = i;
      while (i < text.size() && !(text[i] == ' ' || text[i] == '\t' || text[i] == '\r' ||
                                  text[i] == '\n')) {
        ++i;
      }
      if (i > start) {
        auto copy = std::make_unique<char[]>(i - start + 1);
        std::memcpy(copy.get(), text.data() + start, i - start);
        copy[i - start] = '\0';
        tokens.push_back(std::move(copy));
      }
    }
    benchmark::DoNotOptimize(tokens.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_SplitAndCopyFloor)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseTextFreshChecker)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseTextLinearLookups)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

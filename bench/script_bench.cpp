// AnalyseText on generated 1 MB and 10 MB scripts, in bytes per second,
// against the floor of a loop that only splits the text at blanks and line
// ends and copies each token to the heap. AnalyseText runs on one checker
// again and again (as a source view re-colours its text), on a new checker
// each time (as veskcheck checks a file), and with the per-analysis lookup
// cache off, so that every word scans its table as the syntax
// description's lookups do. Peak memory per input byte is counted by
// replacing the global operator new and delete with counting ones.
// Goals: at most 10 bytes of peak heap per script byte, of which the rich
// text alone takes some 6.4; a fresh checker at most 1.5 times a reused one;
// a reused one no slower than before the compact storage (1.17 times the
// floor then). The FreshBesideReused runs give that ratio from analyses
// taken in turn. The NoDocument variants run checkers that do not write the
// rich-text document (SetRichText(false)), as veskcheck's check mode and
// the language server do. The VeskCheck runs start the veskcheck program
// on a text of nothing but errors and take its peak resident memory less
// that of a run on an empty file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "bench/ProcessCpuTime.h"
#include "script/HugeRegion.h"
#include "script/ScriptChecker.h"
#include "script/SourceText.h"
#include "testsupport/Programs.h"

// Bytes the program holds from operator new, and the most it has held since
// the last reset of the peak. malloc_usable_size is left out: the count is
// of what was asked for.
namespace heap {
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};
// The checker's huge regions count as held too (they are mapped, not taken
// from operator new); Note() takes the peak between allocations.
void Note(std::size_t now) {
  now += script::HugeRegionBytes();
  std::size_t high = peak.load();
  while (now > high && !peak.compare_exchange_weak(high, now)) {
  }
}
void Add(std::size_t n) { Note(live.fetch_add(n) + n); }
void ResetPeak() { peak.store(live.load() + script::HugeRegionBytes()); }
std::size_t Held() { return live.load() + script::HugeRegionBytes(); }
}  // namespace heap

// Each block carries its size in front, so that delete can count it off.
// (GCC takes the free in operator delete for a mismatch; it is not one.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
constexpr std::size_t kSizeRoom = alignof(std::max_align_t);

void* operator new(std::size_t n) {
  auto* block = static_cast<unsigned char*>(std::malloc(n + kSizeRoom));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = n;
  heap::Add(n);
  return block + kSizeRoom;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - kSizeRoom;
  heap::live.fetch_sub(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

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
    const std::string path = testsupport::SampleSyntaxPath();
    if (!syntax.Load(path)) {
      std::cerr << "cannot load " << path << "\n";
      std::exit(1);
    }
    loaded = true;
  }
  return syntax;
}

// A text of at least `size` bytes that is nothing but errors: unknown
// words on lines of their own, each one a statement in error.
std::string AllErrors(size_t size) {
  std::string text;
  text.reserve(size + 64);
  while (text.size() < size) text += "x\r\n";
  return text;
}

const std::string& Script(size_t megabytes) {
  static std::string scripts[11];
  std::string& s = scripts[megabytes];
  if (s.empty()) s = GenerateScript(megabytes << 20);
  return s;
}

void AnalyseText(benchmark::State& state, bool cache, bool document = true) {
  const std::string& text = Script(static_cast<size_t>(state.range(0)));
  script::ScriptChecker checker(SampleSyntax());
  checker.SetLookupCache(cache);
  checker.SetRichText(document);
  checker.AnalyseText(text);
  if (!checker.errorStatements().empty()) {
    state.SkipWithError(
        ("generated script has errors: " + checker.statements()[checker.errorStatements()[0]].message)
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
void BM_AnalyseTextNoDocument(benchmark::State& state) { AnalyseText(state, true, false); }

// A new checker for every text, as veskcheck does for each file: nothing
// is reused from an earlier analysis.
void FreshChecker(benchmark::State& state, bool document) {
  const std::string& text = Script(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    script::ScriptChecker checker(SampleSyntax());
    checker.SetRichText(document);
    checker.AnalyseText(text);
    benchmark::DoNotOptimize(checker.GetRichText().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
void BM_AnalyseTextFreshChecker(benchmark::State& state) { FreshChecker(state, true); }
void BM_AnalyseTextFreshCheckerNoDocument(benchmark::State& state) { FreshChecker(state, false); }

// A fresh checker and a reused one in turn, analysis by analysis, so that a
// machine whose speed drifts slows both alike. "ratio" is fresh over reused
// in CPU time, user and system (the page faults are the fresh one's cost).
void FreshBesideReused(benchmark::State& state, bool document) {
  const std::string& text = Script(static_cast<size_t>(state.range(0)));
  script::ScriptChecker reused(SampleSyntax());
  reused.SetRichText(document);
  reused.AnalyseText(text);
  double fresh = 0, again = 0;
  for (auto _ : state) {
    const double start = bench::ProcessCpuSeconds();
    {
      script::ScriptChecker checker(SampleSyntax());
      checker.SetRichText(document);
      checker.AnalyseText(text);
      benchmark::DoNotOptimize(checker.GetRichText().data());
    }
    const double middle = bench::ProcessCpuSeconds();
    reused.AnalyseText(text);
    benchmark::DoNotOptimize(reused.GetRichText().data());
    fresh += middle - start;
    again += bench::ProcessCpuSeconds() - middle;
  }
  state.counters["ratio"] = fresh / again;
  state.counters["fresh_ms"] = 1e3 * fresh / static_cast<double>(state.iterations());
  state.counters["reused_ms"] = 1e3 * again / static_cast<double>(state.iterations());
}
void BM_FreshBesideReused(benchmark::State& state) { FreshBesideReused(state, true); }
void BM_FreshBesideReusedNoDocument(benchmark::State& state) { FreshBesideReused(state, false); }

// The most heap a fresh checker holds during one analysis and while its
// results stay, per byte of script (the script itself not counted).
// `fileBytes` is the size of the file the text was made from (0: the text's own).
void PeakMemory(benchmark::State& state, bool document, const std::string& text, std::size_t fileBytes = 0) {
  SampleSyntax();
  std::size_t peak = 0, kept = 0;
  for (auto _ : state) {
    const std::size_t before = heap::Held();
    heap::ResetPeak();
    {
      script::ScriptChecker checker(SampleSyntax());
      checker.SetRichText(document);
      checker.AnalyseText(text);
      benchmark::DoNotOptimize(checker.GetRichText().data());
      heap::Note(heap::live.load());
      kept = heap::Held() - before;
    }
    peak = heap::peak.load() - before;
  }
  const auto bytes = static_cast<double>(fileBytes > 0 ? fileBytes : text.size());
  state.counters["peak_B/byte"] = static_cast<double>(peak) / bytes;
  state.counters["kept_B/byte"] = static_cast<double>(kept) / bytes;
  state.counters["rich_text_B/byte"] = [&] {
    script::ScriptChecker checker(SampleSyntax());
    checker.AnalyseText(text);
    return static_cast<double>(checker.GetRichText().size()) / bytes;
  }();
}
void PeakMemory(benchmark::State& state, bool document) {
  PeakMemory(state, document, Script(static_cast<size_t>(state.range(0))));
}
void BM_AnalyseTextPeakMemory(benchmark::State& state) { PeakMemory(state, true); }
void BM_AnalyseTextPeakMemoryNoDocument(benchmark::State& state) { PeakMemory(state, false); }
// A text of nothing but errors, as veskcheck and the language server check
// it (no document). Goal: peak at most 10 bytes per script byte.
void BM_AllErrorsPeakMemoryNoDocument(benchmark::State& state) {
  static const std::string text = AllErrors(std::size_t{8} << 20);
  PeakMemory(state, false, text);
}
// The same errors in a file with LF line ends, checked as veskcheck checks
// it (a CR put before each LF); per byte of the file.
void BM_AllErrorsLfPeakMemoryNoDocument(benchmark::State& state) {
  static const std::string file = [] {
    std::string text;
    while (text.size() < (std::size_t{8} << 20)) text += "x\n";
    return text;
  }();
  static const script::SourceText source(file);
  PeakMemory(state, false, source.checkedText(), file.size());
}

// The peak resident memory, in bytes, of veskcheck checking the file
// `path` against the sample syntax, its output thrown away; 0 when it
// cannot be run. A small Python launcher starts it and reads its peak
// (getrusage of its children): a process started straight from this one
// would count this one's peak as its own, since the kernel carries the
// peak across fork and exec.
std::size_t VeskCheckPeak(const std::string& path) {
  const std::string command =
      "python3 -c 'import resource, subprocess, sys; "
      "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL); "
      "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' '" +
      testsupport::ProgramPath("veskcheck") + "' --color=never --syntax '" + testsupport::SampleSyntaxPath() +
      "' '" + path + "'";
  FILE* launcher = popen(command.c_str(), "r");
  if (launcher == nullptr) return 0;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, launcher) != nullptr;
  if (pclose(launcher) != 0 || !read) return 0;
  return static_cast<std::size_t>(std::strtoull(line, nullptr, 10)) * 1024;  // ru_maxrss is in KiB
}

// veskcheck on 8 MiB of nothing but errors, with CR LF line ends (as the
// checker benchmarks) and with LF alone (as files are written here, which
// veskcheck turns into CR LF first). Goal: at most 10 bytes per text byte.
void VeskCheckAllErrors(benchmark::State& state, const char* lineEnd) {
  const std::string text = [&] {
    std::string t;
    while (t.size() < (std::size_t{8} << 20)) t += std::string("x") + lineEnd;
    return t;
  }();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("veskcheck_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string errors = (folder / "errors.cos").string();
  const std::string empty = (folder / "empty.cos").string();
  std::ofstream(errors, std::ios::binary) << text;
  std::ofstream(empty, std::ios::binary) << "";
  std::size_t peak = 0, baseline = 0;
  for (auto _ : state) {
    baseline = VeskCheckPeak(empty);
    peak = VeskCheckPeak(errors);
  }
  std::filesystem::remove_all(folder);
  if (peak == 0) {
    state.SkipWithError("veskcheck could not be run");
    return;
  }
  const auto bytes = static_cast<double>(text.size());
  state.counters["peak_B/byte"] = static_cast<double>(peak - std::min(peak, baseline)) / bytes;
  state.counters["rss_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["baseline_MB"] = static_cast<double>(baseline) / 1e6;
}
void BM_VeskCheckAllErrorsCrLf(benchmark::State& state) { VeskCheckAllErrors(state, "\r\n"); }
void BM_VeskCheckAllErrorsLf(benchmark::State& state) { VeskCheckAllErrors(state, "\n"); }

void BM_AnalyseTextLinearLookups(benchmark::State& state) { AnalyseText(state, false); }

void BM_SplitAndCopyFloor(benchmark::State& state) {
  const std::string& text = Script(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::unique_ptr<char[]>> tokens;
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && std::strchr(" \t\r\n", text[i]) && text[i] != '\0') ++i;
      const size_t start = i;
      while (i < text.size() && !(text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) {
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
BENCHMARK(BM_AnalyseTextPeakMemory)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseTextLinearLookups)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseTextNoDocument)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseTextFreshCheckerNoDocument)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseTextPeakMemoryNoDocument)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllErrorsPeakMemoryNoDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AllErrorsLfPeakMemoryNoDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VeskCheckAllErrorsCrLf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VeskCheckAllErrorsLf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FreshBesideReused)->Arg(10)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshBesideReusedNoDocument)->Arg(10)->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

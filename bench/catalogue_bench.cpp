// Times catalogue-check on a main folder and two auxiliary folders holding
// 200,000 strings in all, beside `msgfmt --check` on a .po file that holds
// the same strings, and prints how the two times compare. The goal is for
// catalogue-check to take at most a fifth of msgfmt's time.
//
// Also times loading and merging in-process, without the program's start.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/Catalogue.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kStringsPerTag = 20;
constexpr int kTagsPerFile = 250;

// The generated folders and the .po file.
struct Corpus {
  fs::path root;
  std::string main, aux1, aux2, po;
  int strings = 0;
};

Corpus corpus;
// Mean wall-clock and CPU (user + system) seconds of one run of each program.
struct Timing {
  double wall = 0, cpu = 0;
};
Timing catalogueTiming, msgfmtTiming;

// The i-th text of a tag; texts hold an escaped quote and line feed now and
// then, as real ones do.
std::string Text(const std::string& tag, int i) {
  std::string text = tag + " item " + std::to_string(i) + ": the quick brown fox";
  if (i % 7 == 3) text += " said \\\"hello\\\"";
  if (i % 11 == 5) text += "\\nsecond line";
  return text;
}

// Writes catalogue files and .po entries for one folder. `tags` lists each
// tag's name, string count and whether it is an override.
struct TagPlan {
  std::string name;
  int count;
  bool isOverride;
};

void WriteFolder(const std::string& folder, const std::string& suffix, const std::vector<TagPlan>& tags,
                 std::ofstream& po, int& strings) {
  fs::create_directories(folder);
  std::ofstream file;
  for (std::size_t t = 0; t < tags.size(); ++t) {
    if (t % kTagsPerFile == 0) {
      char name[64];
      std::snprintf(name, sizeof name, "/part%03zu%s.catalogue", t / kTagsPerFile, suffix.c_str());
      file = std::ofstream(folder + name, std::ios::binary);
      file << "# generated for the catalogue benchmark\r\n";
    }
    const TagPlan& tag = tags[t];
    file << (tag.isOverride ? "TAG OVERRIDE \"" : "ARRAY \"") << tag.name << '"';
    if (!tag.isOverride) file << ' ' << tag.count;
    file << "\r\n";
    for (int i = 0; i < tag.count; ++i) {
      const std::string text = Text(tag.name, i);
      file << '"' << text << "\"\r\n";
      po << "msgctxt \"" << folder.substr(folder.rfind('/') + 1) << ':' << tag.name << "\"\n"
         << "msgid \"" << text << "\"\nmsgstr \"" << text << "\"\n\n";
    }
    strings += tag.count;
  }
}

std::string TagName(int n) { return "Tag " + std::to_string(n); }

// main: 5000 tags of 20 (100,000 strings).
// aux1: 1000 of main's tags longer (24), 1000 shorter (12), 1200 new ones
//       (60,000 strings).
// aux2: 500 overrides of main's tags (10), 1000 shorter (15), 1000 new
//       ones (40,000 strings).
void MakeCorpus() {
  char pattern[] = "/tmp/catalogue_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  corpus.root = pattern;
  corpus.main = corpus.root.string() + "/main";
  corpus.aux1 = corpus.root.string() + "/aux1";
  corpus.aux2 = corpus.root.string() + "/aux2";
  corpus.po = corpus.root.string() + "/all.po";

  std::ofstream po(corpus.po, std::ios::binary);
  po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

  std::vector<TagPlan> main, aux1, aux2;
  for (int n = 0; n < 5000; ++n) main.push_back({TagName(n), kStringsPerTag, false});
  for (int n = 0; n < 1000; ++n) aux1.push_back({TagName(n), 24, false});
  for (int n = 1000; n < 2000; ++n) aux1.push_back({TagName(n), 12, false});
  for (int n = 5000; n < 6200; ++n) aux1.push_back({TagName(n), kStringsPerTag, false});
  for (int n = 2000; n < 2500; ++n) aux2.push_back({TagName(n), 10, true});
  for (int n = 2500; n < 3500; ++n) aux2.push_back({TagName(n), 15, false});
  for (int n = 7000; n < 8000; ++n) aux2.push_back({TagName(n), kStringsPerTag, false});
  WriteFolder(corpus.main, "-en-GB", main, po, corpus.strings);
  WriteFolder(corpus.aux1, "", aux1, po, corpus.strings);
  WriteFolder(corpus.aux2, "-EN", aux2, po, corpus.strings);
}

// Runs `argv` with its output thrown away; returns its exit status or -1
// and adds the CPU seconds it used to `cpu`.
int RunQuietly(const std::vector<std::string>& argv, double& cpu) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
  cpu += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return WEXITSTATUS(status);
}

// Times `argv` over the benchmark's iterations and stores the mean times.
void TimeProgram(benchmark::State& state, const std::vector<std::string>& argv, Timing& mean) {
  double total = 0, cpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = RunQuietly(argv, cpu);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
      state.SkipWithError((argv[0] + " failed").c_str());
      return;
    }
  }
  const auto runs = static_cast<double>(state.iterations());
  mean = {total / runs, cpu / runs};
  state.counters["strings"] = corpus.strings;
  state.counters["child_cpu_ms"] = mean.cpu * 1000;
}

std::string ProgramBeside(const std::string& name) {
  return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

void BM_CatalogueCheckProgram(benchmark::State& state) {
  TimeProgram(state, {ProgramBeside("catalogue-check"), "en-GB", corpus.main, corpus.aux1, corpus.aux2},
              catalogueTiming);
}
BENCHMARK(BM_CatalogueCheckProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_MsgfmtCheck(benchmark::State& state) {
  TimeProgram(state, {"msgfmt", "--check", "-o", "/dev/null", corpus.po}, msgfmtTiming);
}
BENCHMARK(BM_MsgfmtCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadAndMergeInProcess(benchmark::State& state) {
  for (auto _ : state) {
    catalogue::Catalogue merged;
    for (const std::string* folder : {&corpus.main, &corpus.aux1, &corpus.aux2}) {
      catalogue::Catalogue one;
      one.AddDirectory(*folder, "en-GB");
      merged.Merge(std::move(one));
    }
    benchmark::DoNotOptimize(merged.Tags().size());
  }
}
BENCHMARK(BM_LoadAndMergeInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  MakeCorpus();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (catalogueTiming.wall > 0 && msgfmtTiming.wall > 0 && msgfmtTiming.cpu > 0) {
    std::fflush(stdout);
    std::printf(
        "on %d strings: catalogue-check %.3f s wall / %.3f s CPU, msgfmt --check %.3f s "
        "wall / %.3f s CPU; ratio %.3f wall, %.3f CPU (goal at most 0.200)\n",
        corpus.strings, catalogueTiming.wall, catalogueTiming.cpu, msgfmtTiming.wall, msgfmtTiming.cpu,
        catalogueTiming.wall / msgfmtTiming.wall, catalogueTiming.cpu / msgfmtTiming.cpu);
  }
  if (std::getenv("CATALOGUE_BENCH_KEEP") == nullptr) fs::remove_all(corpus.root);
  return 0;
}

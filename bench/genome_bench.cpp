// How long dnacomp takes to compare two 10,000-gene genomes, next to a plain
// `cmp` of the same two files run the same way (a new process each time).
//
//   genome_bench   (or ./run.sh bench)
//
// The first file is always the same random genome. The second ("pair"):
//   same       a byte-for-byte copy (cmp reads both files whole)
//   mutated    a copy with 1% of the genes changed and a few replaced or
//              moved (cmp stops at the first differing byte)
//   unrelated  another random genome: the report has thousands of lines
// The in-process benchmark loads and compares through the library alone.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "genome/Genome.h"
#include "genome/GenomeComparison.h"
#include "genome/testing/GenomeFiles.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

extern char** environ;

namespace {

using genome::testing::GeneSpec;
using genome::testing::GenomeBytes;

constexpr int kGeneCount = 10000;

GeneSpec RandomGene(std::mt19937& random, bool mayBeOrgan = true) {
  const auto& kinds = genome::KindTable();
  // One organ gene in about fifty, the others spread over the other kinds.
  const auto& kind = mayBeOrgan && random() % 50 == 0 ? kinds.back() : kinds[random() % (kinds.size() - 1)];
  return GeneSpec{kind.type,
                  kind.subtype,
                  static_cast<std::uint8_t>(random()),
                  static_cast<std::uint8_t>(random() % 4),
                  static_cast<std::uint8_t>(random() % 7),
                  static_cast<std::uint8_t>(random() & 0x1F),
                  static_cast<std::uint8_t>(random()),
                  static_cast<std::uint8_t>(random()),
                  static_cast<std::uint8_t>(random())};
}

std::vector<GeneSpec> RandomGenome(std::mt19937& random) {
  std::vector<GeneSpec> genes;
  for (int i = 0; i < kGeneCount; ++i) genes.push_back(RandomGene(random));
  return genes;
}

bool IsOrgan(const GeneSpec& gene) { return gene.type == genome::kOrganType; }

std::string Serialise(const std::vector<GeneSpec>& genes) {
  GenomeBytes bytes;
  for (const GeneSpec& gene : genes) bytes.Gene(gene);
  return bytes.End().bytes();
}

// The genome files of the benchmarks, written once per run into a scratch
// folder that goes away at exit.
struct Files {
  Files() {
    std::mt19937 random(7);
    const std::vector<GeneSpec> genes = RandomGenome(random);
    // A child's genome: about one gene in a hundred mutated, a few replaced
    // and a few moved; the organ genes stay in place.
    std::vector<GeneSpec> changed = genes;
    auto pick = [&] {
      for (;;) {
        const std::size_t i = random() % changed.size();
        if (!IsOrgan(changed[i])) return i;
      }
    };
    for (int i = 0; i < kGeneCount / 100; ++i) changed[pick()].fill ^= 0x40;
    for (int i = 0; i < kGeneCount / 1000; ++i) changed[pick()] = RandomGene(random, false);
    for (int i = 0; i < kGeneCount / 1000; ++i) std::swap(changed[pick()], changed[pick()]);
    original = dir.Write("original.gen", Serialise(genes));
    copy = dir.Write("copy.gen", Serialise(genes));
    mutated = dir.Write("mutated.gen", Serialise(changed));
    unrelated = dir.Write("unrelated.gen", Serialise(RandomGenome(random)));
    report = (dir.path() / "report.txt").string();
  }

  testsupport::TestFolder dir;
  std::string original;
  std::string copy;       // byte for byte the original
  std::string mutated;    // the original with a few changes
  std::string unrelated;  // another random genome: nearly every id differs
  std::string report;     // where the spawned programs write
};

Files& TheFiles() {
  static Files files;
  return files;
}

// Runs a program with standard output and error into `outPath`, waits for
// it and returns the processor time (user and system) it used, in seconds.
double Spawn(const std::vector<std::string>& args, const std::string& outPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `args` once per iteration; besides the wall time, reports the child's
// processor time per run as "child_cpu", which other load on the machine
// disturbs less.
void RunProcesses(benchmark::State& state, const std::vector<std::string>& args) {
  const Files& f = TheFiles();
  double cpu = 0;
  for (auto _ : state) cpu += Spawn(args, f.report);
  state.counters["child_cpu"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// The file compared with the original: 0 its copy, 1 the mutated genome,
// 2 the unrelated one.
const std::string& SecondFile(const benchmark::State& state) {
  const Files& f = TheFiles();
  const std::string* second[] = {&f.copy, &f.mutated, &f.unrelated};
  return *second[state.range(0)];
}

void SetPairLabel(benchmark::State& state) {
  const char* labels[] = {"same", "mutated", "unrelated"};
  state.SetLabel(labels[state.range(0)]);
}

void BM_CmpProcess(benchmark::State& state) {
  RunProcesses(state, {"/usr/bin/cmp", TheFiles().original, SecondFile(state)});
  SetPairLabel(state);
}
BENCHMARK(BM_CmpProcess)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DnacompProcess(benchmark::State& state) {
  RunProcesses(state, {testsupport::ProgramPath("dnacomp"), TheFiles().original, SecondFile(state)});
  SetPairLabel(state);
}
BENCHMARK(BM_DnacompProcess)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DnacompQuietProcess(benchmark::State& state) {
  RunProcesses(state,
               {testsupport::ProgramPath("dnacomp"), "--quiet", TheFiles().original, SecondFile(state)});
  SetPairLabel(state);
}
BENCHMARK(BM_DnacompQuietProcess)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

// Discards everything written to it.
class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_LoadAndCompareInProcess(benchmark::State& state) {
  const Files& f = TheFiles();
  NullBuffer null;
  std::ostream out(&null);
  for (auto _ : state) {
    const genome::Genome a(f.original);
    const genome::Genome b(SecondFile(state));
    benchmark::DoNotOptimize(genome::CompareGenomes(a, b, out).differences);
  }
  SetPairLabel(state);
}
BENCHMARK(BM_LoadAndCompareInProcess)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

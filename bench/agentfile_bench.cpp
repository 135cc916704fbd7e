// Decompiling a 64 MiB agent file of compressed file blocks, beside zlib's
// uncompress of the same blocks into memory. The goal: decompiling, which
// inflates with libdeflate, takes at most 0.6 times zlib's bare inflate
// time, reading the agent file and writing the extracted files and the
// script included.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "agentfile/Unspindler.h"
#include "agentfile/testing/AgentFileBuilder.h"
#include "bench/ProcessCpuTime.h"
#include "testsupport/Bytes.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kAgentFileSize = 64u << 20;  // bytes of compressed blocks, about
constexpr std::size_t kBlockSize = 4u << 20;       // inflated bytes per block
constexpr int kDistinctBlocks = 8;

struct Block {
  std::string stored;    // zlib stream
  std::size_t full = 0;  // inflated length
};

// Text-like contents that deflate compresses about three to one.
std::string BlockContents(std::mt19937& random) {
  static const char* const words[] = {"inst", "setv", "va00", "targ", "ownr", "endm", "scrp",
                                      "doif", "endi", "mvto", "anim", "pose", "wait", "snde",
                                      "rand", "addv", "subv", "mulv", "posx", "posy"};
  std::string text;
  text.reserve(kBlockSize + 32);
  while (text.size() < kBlockSize) {
    text += words[random() % 20];
    text += ' ';
    text += std::to_string(random() % 100000);
    text += (random() % 6 == 0) ? "\r\n" : " ";
  }
  text.resize(kBlockSize);
  return text;
}

// The agent file and its blocks, made once for every benchmark.
struct Fixture {
  fs::path folder;
  fs::path agentFile;
  std::vector<Block> blocks;  // in file order
  std::size_t outputBytes = 0;

  Fixture() {
    folder = fs::temp_directory_path() / ("bench_agentfile_" + std::to_string(::getpid()));
    fs::create_directories(folder / "out");
    agentFile = folder / "big.agents";
    std::mt19937 random(42);
    std::vector<Block> distinct;
    for (int i = 0; i < kDistinctBlocks; ++i) {
      std::string contents = BlockContents(random);
      distinct.push_back({testsupport::ZlibCompress(contents, 6), contents.size()});
    }
    std::ofstream out(agentFile, std::ios::binary);
    out << agentfile::testing::Magic();
    std::size_t written = 4;
    for (int n = 0; written < kAgentFileSize; ++n) {
      const Block& block = distinct[n % kDistinctBlocks];
      std::string header = agentfile::testing::Header("FILE", "block" + std::to_string(n) + ".txt",
                                                      static_cast<std::uint32_t>(block.stored.size()),
                                                      static_cast<std::uint32_t>(block.full), 1);
      out << header << block.stored;
      written += header.size() + block.stored.size();
      blocks.push_back(block);
      outputBytes += block.full;
    }
  }
  ~Fixture() { fs::remove_all(folder); }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// Inflates every block into fresh memory, as the decompiler does.
void InflateAll(const Fixture& fixture) {
  for (const Block& block : fixture.blocks) {
    auto out = std::make_unique_for_overwrite<unsigned char[]>(block.full + 2);
    uLongf length = block.full + 2;
    if (uncompress(out.get(), &length, reinterpret_cast<const Bytef*>(block.stored.data()),
                   block.stored.size()) != Z_OK)
      std::abort();
    benchmark::DoNotOptimize(out.get());
  }
}

void Decompile(const Fixture& fixture) {
  std::istringstream in;
  std::ostringstream console;
  if (agentfile::RunUnspindler({fixture.agentFile.string(), (fixture.folder / "out").string()}, in, console,
                               console) != agentfile::kExitDone)
    std::abort();
}

// Wall-clock and CPU seconds (user and system, so writing the files counts).
struct Timing {
  double wall = 0, cpu = 0;
  Timing& operator+=(const Timing& other) {
    wall += other.wall;
    cpu += other.cpu;
    return *this;
  }
};

Timing Measure(void (*work)(const Fixture&), const Fixture& fixture) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = bench::ProcessCpuSeconds();
  work(fixture);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          bench::ProcessCpuSeconds() - cpuStart};
}

// Both in the same run, iteration by iteration; the time shown is the
// decompiler's. "ratio" is decompile time over inflate time on the wall
// clock, "cpu_ratio" the same in CPU time, which a busy machine disturbs less.
// Argument 0: every decompile writes over the files the one before left, as
// when a script writer decompiles again; 1: the output folder is emptied
// (unmeasured) before each, as for a first decompile.
void BM_DecompileBesideInflate(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  const bool emptyFolder = state.range(0) == 1;
  Timing inflateTotal, decompileTotal;
  for (auto _ : state) {
    inflateTotal += Measure(InflateAll, fixture);
    if (emptyFolder) {
      fs::remove_all(fixture.folder / "out");
      fs::create_directory(fixture.folder / "out");
    }
    const Timing decompile = Measure(Decompile, fixture);
    decompileTotal += decompile;
    state.SetIterationTime(decompile.wall);
  }
  const double megabytes = static_cast<double>(fixture.outputBytes) * state.iterations() / 1e6;
  state.counters["decompile_MB/s"] = megabytes / decompileTotal.wall;
  state.counters["inflate_MB/s"] = megabytes / inflateTotal.wall;
  state.counters["ratio"] = decompileTotal.wall / inflateTotal.wall;
  state.counters["cpu_ratio"] = decompileTotal.cpu / inflateTotal.cpu;
  state.counters["output_MiB"] = static_cast<double>(fixture.outputBytes) / (1 << 20);
  state.counters["blocks"] = static_cast<double>(fixture.blocks.size());
}
BENCHMARK(BM_DecompileBesideInflate)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// libFuzzer target: decompiles each input as an agent file into a scratch
// folder that is emptied before every run. The first byte picks the shape:
// odd, the rest is the data of one tag block (so the fuzzer reaches the tag
// reader directly); even, the rest is a whole agent file. After each run the
// scratch folder must hold nothing but the agent file and the output folder,
// or a name escaped the output directory.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "agentfile/Unspindler.h"
#include "agentfile/testing/AgentFileBuilder.h"

namespace {

namespace fs = std::filesystem;

const fs::path& ScratchFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "agentfile_fuzz_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit([] { fs::remove_all(ScratchFolder()); });
    return fs::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fs::path& folder = ScratchFolder();
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  fs::create_directory(folder / "out");

  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) rest = agentfile::testing::Magic() + agentfile::testing::PlainBlock("AGNT", "Pet", rest);
  const fs::path agent = folder / "in.agents";
  std::ofstream(agent, std::ios::binary) << rest;

  std::istringstream in;
  std::ostringstream console;
  agentfile::RunUnspindler({agent.string(), (folder / "out").string()}, in, console, console);

  for (const auto& entry : fs::directory_iterator(folder)) {
    const auto name = entry.path().filename();
    if (name != "in.agents" && name != "out") {
      std::fprintf(stderr, "escaped the output directory: %s\n", entry.path().c_str());
      std::abort();
    }
  }
  return 0;
}

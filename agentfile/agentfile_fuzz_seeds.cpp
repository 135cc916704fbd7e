// Writes the agent file fuzzer's seed corpus into the folder given as the
// first argument, and empties (or creates) the working corpus folder given as
// the second. Each seed starts with the fuzzer's shape byte (see
// agentfile_fuzz.cpp): 0 for a whole agent file, 1 for one tag block's data.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "agentfile/testing/AgentFileBuilder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: agentfile_fuzz_seeds seed-folder work-folder\n";
    return 1;
  }
  namespace fs = std::filesystem;
  using namespace agentfile::testing;
  for (const char* folder : {argv[1], argv[2]}) {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  const std::string pet = TagData({{"Agent Type", 0}, {"Negative", -5}},
                                  {{"Agent Description", "a \"pet\""},
                                   {"Script 1", "inst\r\nendm"},
                                   {"SCRIPT 2", "x"},
                                   {"Dependency 1", "a.txt"}});
  const std::string seeds[] = {
      std::string(1, '\0') + Magic(),
      std::string(1, '\0') + Magic() + PlainBlock("FILE", "a.txt", "hello") +
          CompressedBlock("GENE", "b.gen", std::string(300, 'g'), 2) +
          CompressedBlock("AGNT", "Pet", pet) + PlainBlock("DSAG", "x", "ab") + "stray",
      std::string(1, '\0') + Magic() + Header("FILE", "sub/../f", 4, 40, 1) + "junk" +
          PlainBlock("file", "lower", TagData({}, {{"k", "v"}}) + "zz"),
      std::string(1, '\1') + pet,
      std::string(1, '\1') + TagData({{"n", 1}}, {{"Script /x", "y"}}) + "extra",
  };
  int number = 0;
  for (const std::string& seed : seeds) {
    std::ofstream(fs::path(argv[1]) / ("seed" + std::to_string(number++)), std::ios::binary)
        << seed;
  }
  return 0;
}

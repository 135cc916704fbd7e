// libFuzzer target: the sample engine's world files. The input is a world
// file; one that loads is ticked a few times, which runs its scripts.

#include <cstddef>
#include <cstdint>
#include <string>

#include "enginesim/SimEngine.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Scratch::Fresh();
  const std::string path = fuzz::Scratch::Write("fuzz.world", fuzz::Text(data, size));
  enginesim::SimEngine engine;
  std::string error;
  if (!engine.LoadWorld(path, error)) return 0;
  for (int tick = 0; tick < 4; ++tick) engine.Tick();
  engine.HandleRequest("execute\ndbg: tock outv totl 0 0 0");
  return 0;
}

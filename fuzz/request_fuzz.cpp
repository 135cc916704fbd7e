// libFuzzer target: the sample engine's requests. The input is the VESK text
// of an "execute" request, run in a fresh sample world, which then ticks
// once (scripts the request started or changed run too). Every loop of the
// interpreter is bounded, so -timeout catches one that is not.

#include <cstddef>
#include <cstdint>
#include <string>

#include "enginesim/SimEngine.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enginesim::SimEngine engine;
  engine.HandleRequest("execute\n" + std::string(fuzz::Text(data, size)));
  engine.Tick();
  return 0;
}

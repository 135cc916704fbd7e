// libFuzzer target: the readers of what the engine and the settings store
// hand the debugger: the agent list, leading integers, trace text and the
// placement text. Checks the promises the tree and the windows rely on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "debugger/DebuggerTexts.h"
#include "debugger/WindowPlacement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  // The tree takes the list as strictly ascending agent keys.
  const std::vector<debugger::AgentKey> agents = debugger::ReadAgentList(input);
  for (std::size_t i = 0; i < agents.size(); ++i) {
    const debugger::AgentKey& key = agents[i];
    if (key.family < 0 || key.genus < 0 || key.species < 0 || key.uniqueId < 0) __builtin_trap();
    if (i > 0 && !(agents[i - 1] < key)) __builtin_trap();
  }

  debugger::LeadingInteger(input);
  if (debugger::TraceForDisplay(input).size() > input.size()) __builtin_trap();

  // A placement read back from its own text is the same placement.
  debugger::WindowPlacement placement;
  if (debugger::ParsePlacement(input, placement)) {
    debugger::WindowPlacement again;
    if (!debugger::ParsePlacement(debugger::FormatPlacement(placement), again)) __builtin_trap();
    if (debugger::FormatPlacement(again) != debugger::FormatPlacement(placement)) __builtin_trap();
  }
  return 0;
}

// libFuzzer target: the readers of what the engine and the settings store
// hand the debugger: the agent list, leading integers, trace text and the
// placement text, the profile CSV, and the texts a user types into the
// tree's filter and a watch row's value. Checks the promises the tree and
// the windows rely on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "debugger/AgentFilter.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/ProfileTable.h"
#include "debugger/WatchTexts.h"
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

  // Every profile row has a field per column; the chosen column exists.
  const debugger::ProfileTable table = debugger::ReadProfileTable(input);
  for (const auto& row : table.rows)
    if (row.size() != table.columns.size()) __builtin_trap();
  if (!table.columns.empty() && debugger::MainColumn(table) >= table.columns.size()) __builtin_trap();
  for (std::size_t c = 0; c < table.columns.size() && c < 8; ++c)
    if (debugger::NumericColumn(table, c))
      for (const auto& row : table.rows) debugger::FieldNumber(row[c]);

  // A filter either reads or says why.
  std::string error;
  if (const auto filter = debugger::AgentFilter::Parse(input, error)) {
    filter->Matches({2, 13, 5000, 1003});
  } else if (error.empty()) {
    __builtin_trap();
  }

  // An assignment made from a typed value is one request on one line.
  const std::size_t cut = input.find('|');
  if (cut != std::string::npos) {
    if (const auto row = debugger::ReadVariableRow(input.substr(0, cut))) {
      const auto text = debugger::AssignmentText(*row, input.substr(cut + 1), error);
      if (text && text->find_first_of("\r\n") != std::string::npos) __builtin_trap();
    }
  }
  return 0;
}

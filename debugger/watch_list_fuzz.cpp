// libFuzzer target: the watch list file reader on any file content.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/WatchStreamer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> labels;
  std::vector<std::string> texts;
  // Reads any bytes as a watch list. Each check below traps when a promise of the reader is
  // broken.
  debugger::WatchStreamer::ReadEntries(std::string_view(reinterpret_cast<const char*>(data), size), labels,
                                       texts);
  // Labels and texts come in pairs, so the two lists must be the same length.
  if (labels.size() != texts.size()) __builtin_trap();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i].size() > debugger::WatchStreamer::kLineRoom) __builtin_trap();
    if (texts[i].size() > debugger::WatchStreamer::kLineRoom) __builtin_trap();
    // An entry with an empty label must also have an empty text.
    if (labels[i].empty() && !texts[i].empty()) __builtin_trap();
  }
  return 0;
}

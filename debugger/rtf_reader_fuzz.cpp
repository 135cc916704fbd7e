// libFuzzer target: the source view's rich-text reader on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "debugger/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  debugger::RichDocument doc;
  std::string error;
  const std::string_view rtf(reinterpret_cast<const char*>(data), size);
  if (!debugger::ReadRtf(rtf, doc, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // The runs cover the text in order; every counted position maps into it.
  int next = 0;
  for (const auto& run : doc.runs) {
    if (run.start != next || run.length <= 0) __builtin_trap();
    next += run.length;
  }
  if (next != static_cast<int>(doc.text.size())) __builtin_trap();
  for (int p = -1; p <= static_cast<int>(size) + 2; ++p) {
    const int at = doc.TextPosition(p);
    if (at < -1 || at > static_cast<int>(doc.text.size())) __builtin_trap();
  }
  return 0;
}

/*
 * Applies text mode's line-feed translation to a string in memory.
 */
#include "platform/TextMode.h"

namespace platform {

std::string InTextMode(std::string_view bytes) {
  // Where the line end is "\n", the bytes are copied unchanged.
  if (kTextLineEnd == "\n") return std::string(bytes);
  std::string text;
  // The extra sixteenth leaves room for added CRs before the string must grow.
  text.reserve(bytes.size() + bytes.size() / 16);
  for (const char c : bytes) {
    if (c == '\n') {
      text += kTextLineEnd;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace platform

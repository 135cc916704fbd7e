#include "script/SourceText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace script {

SourceText::SourceText(std::string_view original) : originalSize_(static_cast<int>(original.size())) {
  checked_.reserve(original.size() + original.size() / 16);
  lineStarts_.push_back(0);
  // Copies the text between line ends at once; only a line end is looked at.
  size_t copied = 0;  // bytes of `original` already in checked_
  for (size_t i = FindLineBreak(original, 0); i < original.size(); i = FindLineBreak(original, i + 1)) {
    const char c = original[i];
    if (c == '\n' && (i == 0 || original[i - 1] != '\r')) {
      checked_.append(original, copied, i - copied);
      copied = i;
      insertedCRs_.push_back(static_cast<int>(checked_.size()));
      checked_.push_back('\r');
    }
    const bool lineEnds = c == '\n' || i + 1 == original.size() || original[i + 1] != '\n';
    if (lineEnds) lineStarts_.push_back(static_cast<int>(i + 1));
  }
  checked_.append(original, copied);
}

SourceText::Location SourceText::LocationOf(int offset) const {
  offset = std::clamp(offset, 0, static_cast<int>(checked_.size()));
  // Inserted CRs before `offset` are not in the file.
  const int inserted = static_cast<int>(std::lower_bound(insertedCRs_.begin(), insertedCRs_.end(), offset) -
                                        insertedCRs_.begin());
  const int original = std::min(offset - inserted, originalSize_);
  const auto line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), original) - 1;
  Location location;
  location.line = static_cast<int>(line - lineStarts_.begin()) + 1;
  location.column = original - *line + 1;
  return location;
}

size_t FindLineBreak(std::string_view text, size_t from) {
  // A word has a byte b when (w ^ b...b) has a zero byte.
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  const auto hasByte = [](uint64_t word, unsigned char byte) {
    const uint64_t x = word ^ (kOnes * byte);
    return (x - kOnes) & ~x & kHighBits;
  };
  size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((hasByte(word, '\n') | hasByte(word, '\r')) != 0) break;
  }
  for (; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') return i;
  }
  return text.size();
}

}  // namespace script

#include "script/SourceText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace script {

SourceText::SourceText(std::string_view original) {
  // Counted first, so that the text and the bits are allocated once, at
  // their size.
  size_t lineEnds = 0, inserted = 0;
  for (size_t i = FindLineBreak(original, 0); i < original.size(); i = FindLineBreak(original, i + 1)) {
    if (original[i] == '\n') {
      ++lineEnds;
      inserted += i == 0 || original[i - 1] != '\r';
    } else if (i + 1 == original.size() || original[i + 1] != '\n') {
      ++lineEnds;  // a lone CR
    }
  }
  checked_.reserve(original.size() + inserted);
  if (inserted > 0) insertedCRs_.assign((lineEnds + 63) / 64, 0);

  // Copies the text between line ends at once; only a line end is looked at.
  size_t copied = 0;   // bytes of `original` already in checked_
  size_t lineEnd = 0;  // line ends passed
  for (size_t i = FindLineBreak(original, 0); i < original.size(); i = FindLineBreak(original, i + 1)) {
    if (original[i] == '\n') {
      if (i == 0 || original[i - 1] != '\r') {
        checked_.append(original, copied, i - copied);
        copied = i;
        checked_.push_back('\r');
        insertedCRs_[lineEnd / 64] |= std::uint64_t{1} << (lineEnd % 64);
      }
      ++lineEnd;
    } else if (i + 1 == original.size() || original[i + 1] != '\n') {
      ++lineEnd;
    }
  }
  checked_.append(original, copied);

  // In checked_ every line end starts with its CR.
  const size_t size = checked_.size();
  marks_.reserve(size / kMarkSpacing + 1);
  Mark line;
  size_t next = 0;  // the next mark's offset
  for (size_t i = FindLineBreak(checked_, 0); i < size; i = FindLineBreak(checked_, i)) {
    if (checked_[i] != '\r') {
      ++i;
      continue;
    }
    const size_t end = i + 1 + (i + 1 < size && checked_[i + 1] == '\n' ? 1 : 0);
    for (; next < end; next += kMarkSpacing) marks_.push_back(line);
    ++line.lineEnds;
    line.lineStart = static_cast<int>(end);
    i = end;
  }
  for (; next <= size; next += kMarkSpacing) marks_.push_back(line);
}

SourceText::Location SourceText::LocationOf(int offset) const {
  const int size = static_cast<int>(checked_.size());
  offset = std::clamp(offset, 0, size);
  const int markAt = offset / kMarkSpacing * kMarkSpacing;
  Mark line = marks_[static_cast<size_t>(offset / kMarkSpacing)];
  int inserted = 0;  // 1 when `offset` is the LF after a CR put in
  // A CR just before the mark whose LF is at the mark ends no line before it.
  // The marks are close together: a plain loop beats a word-wise search here.
  for (int i = std::max(markAt - 1, 0); i < offset; ++i) {
    if (checked_[static_cast<size_t>(i)] != '\r') continue;
    const int end = i + 1 + (i + 1 < size && checked_[static_cast<size_t>(i) + 1] == '\n' ? 1 : 0);
    if (end <= markAt) continue;  // counted in the mark
    if (end > offset) {
      // `offset` is the LF of this CR LF: a CR put in is not in the file.
      inserted = CrInserted(line.lineEnds) ? 1 : 0;
      break;
    }
    ++line.lineEnds;
    line.lineStart = end;
  }
  Location location;
  location.line = line.lineEnds + 1;
  location.column = offset - line.lineStart + 1 - inserted;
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

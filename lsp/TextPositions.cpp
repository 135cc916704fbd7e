/*
 * Maps byte offsets to protocol positions and back, over text whose line breaks start with CR. The
 * constructor records each line's start offset once. PositionOf binary-searches those starts and
 * counts UTF-16 units from the line start. OffsetOf walks the line a whole character at a time
 * until the requested unit count is reached.
 */
#include "lsp/TextPositions.h"

#include <algorithm>

#include "script/SourceText.h"

namespace lsp {

namespace {

// Code units of the character that starts with byte `lead`: continuation
// bytes add nothing, a four-byte lead makes a surrogate pair.
int UnitsOfByte(unsigned char lead) {
  if ((lead & 0xC0) == 0x80) return 0;
  return lead >= 0xF0 ? 2 : 1;
}

}  // namespace

int Utf16Length(std::string_view text) {
  int units = 0;
  for (char c : text) units += UnitsOfByte(static_cast<unsigned char>(c));
  return units;
}

TextPositions::TextPositions(std::string_view text) : text_(text) {
  lineStarts_.push_back(0);
  for (size_t i = script::FindLineBreak(text, 0); i < text.size(); i = script::FindLineBreak(text, i + 1)) {
    // A CR followed by LF is taken as one break, so the next line starts after the LF. For
    // "ab\r\nc" the starts are 0 and 4.
    if (text[i] != '\r') continue;  // the LF of a CR LF
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lineStarts_.push_back(static_cast<int>(i + 1));
  }
}

std::string_view TextPositions::Line(int line) const {
  if (line < 0 || line >= lineCount()) return {};
  const size_t start = static_cast<size_t>(lineStarts_[static_cast<size_t>(line)]);
  // The line ends at the next CR, since every break in this text begins with one.
  const size_t end = text_.find('\r', start);
  return text_.substr(start, (end == std::string_view::npos ? text_.size() : end) - start);
}

Position TextPositions::PositionOf(int offset) const {
  offset = std::clamp(offset, 0, static_cast<int>(text_.size()));
  const auto start = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - 1;
  Position position;
  position.line = static_cast<int>(start - lineStarts_.begin());
  position.character =
      Utf16Length(text_.substr(static_cast<size_t>(*start), static_cast<size_t>(offset - *start)));
  return position;
}

int TextPositions::OffsetOf(Position position) const {
  // A negative line is treated as 0; a negative character stops the loop at once and gives the
  // line's start.
  if (position.line >= lineCount()) return static_cast<int>(text_.size());
  const int line = std::max(position.line, 0);
  const std::string_view content = Line(line);
  int units = 0;
  size_t i = 0;
  while (i < content.size()) {
    // Step over a whole character, never into the middle of one.
    size_t next = i + 1;
    // `next` skips the continuation bytes, so `i` always lands on a lead byte.
    while (next < content.size() && UnitsOfByte(static_cast<unsigned char>(content[next])) == 0) {
      ++next;
    }
    const int width = UnitsOfByte(static_cast<unsigned char>(content[i]));
    // A character inside a two-unit character stops before it: character 1 on a line that starts
    // with an emoji gives the line's start.
    if (units + width > position.character) break;
    units += width;
    i = next;
  }
  return lineStarts_[static_cast<size_t>(line)] + static_cast<int>(i);
}

}  // namespace lsp

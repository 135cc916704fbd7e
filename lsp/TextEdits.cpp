/*
 * Converts protocol positions into byte offsets in the client's raw text, where lines end in CR
 * LF, a lone CR or a lone LF, and splices replacement text between two such offsets.
 */
#include "lsp/TextEdits.h"

namespace lsp {

size_t OffsetInText(std::string_view text, Position position) {
  size_t offset = 0;
  for (int line = 0; line < position.line; ++line) {
    const size_t end = text.find_first_of("\r\n", offset);
    if (end == std::string_view::npos) return text.size();
    offset = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  int units = 0;
  while (offset < text.size() && text[offset] != '\r' && text[offset] != '\n') {
    const auto lead = static_cast<unsigned char>(text[offset]);
    // A 0xF0-or-above lead byte counts as two units; a character that falls inside it breaks the
    // loop and stops at its lead byte.
    const int width = lead >= 0xF0 ? 2 : 1;  // four-byte sequences are two units
    if (units + width > position.character) break;
    units += width;
    ++offset;
    while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) ++offset;
  }
  return offset;
}

bool ApplyEdit(std::string& text, const TextRange& range, std::string_view newText) {
  const size_t begin = OffsetInText(text, range.start);
  const size_t end = OffsetInText(text, range.end);
  // Equal offsets are allowed and make a pure insertion.
  if (end < begin) return false;
  text.replace(begin, end - begin, newText);
  return true;
}

}  // namespace lsp

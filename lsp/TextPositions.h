#pragma once

#include <string_view>
#include <vector>

namespace lsp {

// A place in a document as the protocol gives it: 0-based line and
// 0-based character counted in UTF-16 code units.
struct Position {
  int line = 0;
  int character = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// Converts between byte offsets into a script's checked text (line ends
// CR LF or a lone CR, as script::SourceText makes them) and protocol positions.
// Putting a CR before a lone LF changes no line and no column, so a position
// in the checked text is also the position in the client's own text.
// Text from the protocol is valid UTF-8; in other bytes each byte that is
// not a continuation byte (10xxxxxx) starts a character.
//
// Keeps a view of `text`, which must outlive this object and stay unchanged.
class TextPositions {
 public:
  explicit TextPositions(std::string_view text);

  // The position of the byte at `offset`; an offset past the end gives End().
  Position PositionOf(int offset) const;

  // The byte offset of `position`. A character past the end of its line
  // gives the line's end (before its line break); a line past the last
  // gives the end of the text. Negative values count as 0.
  int OffsetOf(Position position) const;

  // The position just after the last character of the text.
  Position End() const { return PositionOf(static_cast<int>(text_.size())); }

  // The bytes of line `line` (0-based) without its line break; empty
  // past the last line.
  std::string_view Line(int line) const;

  int lineCount() const { return static_cast<int>(lineStarts_.size()); }

 private:
  std::string_view text_;
  std::vector<int> lineStarts_;  // byte offset of each line's first character
};

// The number of UTF-16 code units that the UTF-8 bytes of `text` make.
int Utf16Length(std::string_view text);

}  // namespace lsp

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace script {

// A script file's text as the checker reads it, and the way back to the
// file's own lines and columns.
//
// The checker takes CR LF (or a lone CR) as the end of a line. Files
// written on this platform end their lines with LF alone, so every LF
// that does not follow a CR gets a CR put before it; an offset into the
// text handed to the checker maps back to a line and column of the file
// as written.
class SourceText {
 public:
  struct Location {
    int line = 1;    // 1-based
    int column = 1;  // 1-based, in bytes
  };

  explicit SourceText(std::string_view original);

  // The text with every line ending in CR LF or a lone CR.
  const std::string& checkedText() const { return checked_; }

  // Where the character at `offset` of checkedText() stands in the file
  // as written. An offset at or past the end gives the end of the file.
  Location LocationOf(int offset) const;

 private:
  std::string checked_;
  std::vector<int> insertedCRs_;  // offsets in checked_ of the CRs put in, ascending
  std::vector<int> lineStarts_;   // offsets in the original of each line's start
  int originalSize_ = 0;
};

// The offset of the first CR or LF in `text` at or after `from`, or
// text.size() when there is none. Looks at eight bytes at a time.
size_t FindLineBreak(std::string_view text, size_t from);

}  // namespace script

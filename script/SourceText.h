#pragma once

#include <cstddef>
#include <cstdint>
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
//
// No table per line is kept (a text of short lines would need several
// times its own size for one): the line of an offset is counted from the
// nearest mark before it, one mark per kMarkSpacing bytes of the text, and
// one bit per line end says whether its CR was put in.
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
  // Reads at most kMarkSpacing bytes of the text.
  Location LocationOf(int offset) const;

  static constexpr int kMarkSpacing = 128;

 private:
  // The line that the byte at a multiple of kMarkSpacing stands on.
  struct Mark {
    int lineEnds = 0;   // line ends wholly before the byte
    int lineStart = 0;  // offset in checked_ of its line's start
  };

  bool CrInserted(int lineEnd) const {
    const auto word = static_cast<std::size_t>(lineEnd) / 64;
    return word < insertedCRs_.size() && ((insertedCRs_[word] >> (lineEnd % 64)) & 1) != 0;
  }

  std::string checked_;
  std::vector<std::uint64_t> insertedCRs_;  // bit n: the CR of line end n was put in (empty when none was)
  std::vector<Mark> marks_;                 // one per kMarkSpacing bytes of checked_, and one for its end
};

// The offset of the first CR or LF in `text` at or after `from`, or
// text.size() when there is none. Looks at eight bytes at a time.
size_t FindLineBreak(std::string_view text, size_t from);

}  // namespace script

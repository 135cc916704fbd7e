#pragma once

#include <string>

#include "lsp/TextPositions.h"

namespace lsp {

// A stretch of a document in protocol positions: from `start` up to, not
// including, `end`.
struct TextRange {
  Position start;
  Position end;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// One edit of a document: `newText` in place of `range`.
struct TextEdit {
  TextRange range;
  std::string newText;
  friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

}  // namespace lsp

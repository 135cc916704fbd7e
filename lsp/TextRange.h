#pragma once

#include "lsp/TextPositions.h"

namespace lsp {

// A stretch of a document in protocol positions: from `start` up to, not
// including, `end`.
struct TextRange {
  Position start;
  Position end;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

}  // namespace lsp

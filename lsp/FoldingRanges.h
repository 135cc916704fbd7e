#pragma once

#include <vector>

#include "lsp/ScriptDocument.h"

namespace lsp {

// A block that can be folded: the line of its opener to the last line
// before its closer (the closer stays in view); to the last line of the
// text for a block left open.
struct FoldingRange {
  int startLine = 0;
  int endLine = 0;
  friend bool operator==(const FoldingRange&, const FoldingRange&) = default;
};

// Every block of the last check with more than its opener's line, found by
// the depth the checker gives each statement, in the order of their openers.
std::vector<FoldingRange> FoldingRanges(const ScriptDocument& document);

}  // namespace lsp

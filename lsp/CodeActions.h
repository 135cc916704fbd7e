#pragma once

#include <string>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "lsp/ScriptDocument.h"
#include "lsp/TextRange.h"

namespace lsp {

// A quick fix: one edit of the document that mends one checker error.
struct CodeAction {
  std::string title;    // "Insert 'endi'", "Replace 'outz' with 'outs'"
  TextRange range;      // what the edit replaces (empty for an insertion)
  std::string newText;
  friend bool operator==(const CodeAction&, const CodeAction&) = default;
};

// The quick fixes for the errors of the last check whose statements touch
// the lines of `range`:
// - a block left open, or a closer of another block where the open one's
//   closer belongs: that closer inserted, on a line of its own, before the
//   statement in error (at the end of the text for a block left open),
//   indented as that line is;
// - a word that is no known word where a command or value is expected: the
//   known word of the kinds that fit there nearest to it (fewest letters
//   inserted, deleted or changed, any case; at most 2 and fewer than the
//   word has; the first in the description's order on a tie), none when
//   nothing is near.
std::vector<CodeAction> CodeActionsIn(const ScriptDocument& document, const archive::SyntaxDescription& syntax,
                                      TextRange range);

// The edit distance between `a` and `b`, letters compared in any case.
int EditDistance(std::string_view a, std::string_view b);

}  // namespace lsp

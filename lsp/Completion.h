#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "lsp/ScriptDocument.h"
#include "lsp/TextRange.h"

namespace lsp {

// The most items one completion answer carries; past it the answer is
// marked incomplete and the client asks again as more is typed.
inline constexpr std::size_t kMaxCompletionItems = 100;

// CompletionItemKind values the items use.
enum class CompletionKind { kFunction = 3, kVariable = 6, kKeyword = 14 };

struct CompletionItem {
  std::string label;  // also the text put in; two-part words whole ("dbg: outs")
  CompletionKind kind = CompletionKind::kKeyword;
  std::string detail;         // the argument list, "no arguments" for none
  std::string documentation;  // the word's help, may be empty
};

struct CompletionList {
  TextRange replaces;  // the word typed so far, empty at a fresh word
  std::vector<CompletionItem> items;
  bool incomplete = false;  // more words fit than `kMaxCompletionItems`
};

// The words that fit at `position`: at the start of a statement the command
// words, in an argument the value words whose type fits the argument. Ranked
// first by the word typed so far (words it begins, any case, come first),
// then by how closely the word's table fits the argument (for a number:
// integers, then floats, then variables), then in the description's order.
// Empty inside a string, comment or constant, or after words it cannot follow.
CompletionList CompletionAt(const ScriptDocument& document, const archive::SyntaxDescription& syntax,
                            Position position);

}  // namespace lsp

#pragma once

#include <optional>
#include <string>

#include "archive/SyntaxDescription.h"
#include "lsp/ScriptDocument.h"
#include "lsp/TextRange.h"

namespace lsp {

// What the syntax description says of the word under the cursor.
struct HoverResult {
  std::string markdown;  // each entry of the word: name, what it yields, arguments, category, help
  TextRange range;       // the word
  friend bool operator==(const HoverResult&, const HoverResult&) = default;
};

// For a command or value word at `position`, its entries of the syntax
// description (the name as scripts write it, what it yields, its argument
// types and names, category and help) as Markdown, entries separated by a
// rule; none elsewhere. The word after a namespace word ("tack" in
// "dbg: tack") is that namespace's.
std::optional<HoverResult> HoverAt(const ScriptDocument& document, const archive::SyntaxDescription& syntax,
                                   Position position);

}  // namespace lsp

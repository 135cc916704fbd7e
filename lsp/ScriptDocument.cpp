#include "lsp/ScriptDocument.h"

#include <algorithm>

namespace lsp {

ScriptDocument::ScriptDocument(const archive::SyntaxDescription& syntax)
    : source_(std::string()),
      positions_(source_.checkedText()),
      checker_(std::make_unique<script::ScriptChecker>(syntax)) {
  // Nothing here shows the rich-text document: it is not written.
  checker_->SetRichText(false);
}

void ScriptDocument::Analyse(std::string_view text, int version) {
  text_ = text;
  version_ = version;
  source_ = script::SourceText(text_);
  positions_ = TextPositions(source_.checkedText());
  Analyse();
}

void ScriptDocument::Analyse() { checker_->AnalyseText(source_.checkedText()); }

int ScriptDocument::TokenAt(int offset) const {
  const script::TokenList tokens = checker_->tokens();
  // Binary search for the last token that starts at or before the offset.
  size_t low = 0;
  size_t high = tokens.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (tokens[middle].sourceOffset <= offset) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == 0) return -1;
  const script::Token token = tokens[low - 1];
  if (offset >= token.sourceOffset + token.length) return -1;
  return static_cast<int>(low) - 1;
}

}  // namespace lsp

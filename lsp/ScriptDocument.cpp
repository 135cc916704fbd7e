#include "lsp/ScriptDocument.h"

#include <algorithm>

namespace lsp {

ScriptDocument::ScriptDocument(const archive::SyntaxDescription& syntax, std::string text, int version)
    : source_(std::string()),
      positions_(source_.checkedText()),
      checker_(std::make_unique<script::ScriptChecker>(syntax)) {
  Replace(std::move(text), version);
}

void ScriptDocument::Replace(std::string text, int version) {
  text_ = std::move(text);
  version_ = version;
  source_ = script::SourceText(text_);
  positions_ = TextPositions(source_.checkedText());
  Analyse();
}

void ScriptDocument::Analyse() { checker_->AnalyseText(source_.checkedText()); }

int ScriptDocument::TokenAt(int offset) const {
  const std::vector<script::Token>& tokens = checker_->tokens();
  // The last token that starts at or before the offset.
  const auto after = std::upper_bound(tokens.begin(), tokens.end(), offset,
                                      [](int o, const script::Token& t) { return o < t.sourceOffset; });
  if (after == tokens.begin()) return -1;
  const script::Token& token = *(after - 1);
  if (offset >= token.sourceOffset + token.length) return -1;
  return static_cast<int>(after - tokens.begin()) - 1;
}

}  // namespace lsp

// textDocument/semanticTokens/full: the checker's token classes as the
// protocol's standard token types.
#include "lsp/SemanticTokens.h"

#include <optional>

namespace lsp {

namespace {

// The type of a token class; none for classes that are not painted.
std::optional<SemanticType> TypeOfClass(int tokenClass) {
  switch (tokenClass) {
    case script::TokenClass::kCommand: return SemanticType::kKeyword;
    case script::TokenClass::kValueWord:
    case script::TokenClass::kLabel:
    case script::TokenClass::kErrorToken:
    case script::TokenClass::kErrorRegion: return SemanticType::kVariable;
    case script::TokenClass::kRelationalOperator:
    case script::TokenClass::kLogicalOperator: return SemanticType::kOperator;
    case script::TokenClass::kStringLiteral:
    case script::TokenClass::kByteString: return SemanticType::kString;
    case script::TokenClass::kNumber: return SemanticType::kNumber;
    case script::TokenClass::kComment: return SemanticType::kComment;
    default: return std::nullopt;
  }
}

}  // namespace

// Tokens are gathered statement by statement, through each statement's token index range.
std::vector<SemanticToken> SemanticTokensOf(const ScriptDocument& document) {
  const script::ScriptChecker& checker = document.checker();
  const script::TokenList tokens = checker.tokens();
  const TextPositions& positions = document.positions();
  std::vector<SemanticToken> painted;
  painted.reserve(tokens.size());
  for (const script::StatementRecord& record : checker.statements()) {
    // A negative firstToken marks a statement that has no tokens to paint.
    if (record.firstToken < 0) continue;
    // Every token of a statement whose parse did not succeed is flagged, not only the token at the
    // error.
    const bool inError = record.result != script::ParseResult::kSuccess;
    for (int i = record.firstToken; i <= record.lastToken; ++i) {
      const script::Token token = tokens[static_cast<size_t>(i)];
      const std::optional<SemanticType> type = TypeOfClass(token.tokenClass);
      // Line breaks are left out even when their class maps to a type.
      if (!type || script::IsLineBreak(token)) continue;
      // Length is measured in UTF-16 units of the token's text, as SemanticToken requires: a
      // two-byte UTF-8 character counts as 1.
      painted.push_back(
          {positions.PositionOf(token.sourceOffset), Utf16Length(std::string_view(token.text)), *type, inError});
    }
  }
  return painted;
}

}  // namespace lsp

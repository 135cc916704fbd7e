// textDocument/semanticTokens/full: the checker's token classes as the
// protocol's standard token types.
#include "lsp/DocumentRequests.h"

namespace lsp {

namespace {

// Indices into the legend's token types.
enum TokenType { kKeyword, kVariable, kOperator, kString, kNumber, kComment };
constexpr const char* kTokenTypes[] = {"keyword", "variable", "operator", "string", "number", "comment"};
// Bits of the legend's modifiers.
constexpr int kDeprecatedBit = 1;
constexpr const char* kTokenModifiers[] = {"deprecated"};

// The type of a token class; -1 for classes that are not painted.
int TypeOfClass(int tokenClass) {
  switch (tokenClass) {
    case script::TokenClass::kCommand: return kKeyword;
    case script::TokenClass::kValueWord:
    case script::TokenClass::kLabel:
    case script::TokenClass::kErrorToken:
    case script::TokenClass::kErrorRegion: return kVariable;
    case script::TokenClass::kRelationalOperator:
    case script::TokenClass::kLogicalOperator: return kOperator;
    case script::TokenClass::kStringLiteral:
    case script::TokenClass::kByteString: return kString;
    case script::TokenClass::kNumber: return kNumber;
    case script::TokenClass::kComment: return kComment;
    default: return -1;
  }
}

}  // namespace

Json SemanticTokensLegend() { return Json{{"tokenTypes", kTokenTypes}, {"tokenModifiers", kTokenModifiers}}; }

Json SemanticTokens(const ScriptDocument& document) {
  const script::ScriptChecker& checker = document.checker();
  const script::TokenList tokens = checker.tokens();
  const TextPositions& positions = document.positions();
  std::vector<int> data;
  data.reserve(tokens.size() * 5);
  Position previous;
  for (const script::StatementRecord& record : checker.statements()) {
    if (record.firstToken < 0) continue;
    const int modifiers = record.result == script::ParseResult::kSuccess ? 0 : kDeprecatedBit;
    for (int i = record.firstToken; i <= record.lastToken; ++i) {
      const script::Token token = tokens[static_cast<size_t>(i)];
      const int type = TypeOfClass(token.tokenClass);
      if (type < 0 || script::IsLineBreak(token)) continue;
      const Position start = positions.PositionOf(token.sourceOffset);
      const int length = Utf16Length(std::string_view(token.text));
      // Relative encoding: line delta, then start delta on the same line.
      data.push_back(start.line - previous.line);
      data.push_back(start.line == previous.line ? start.character - previous.character : start.character);
      data.push_back(length);
      data.push_back(type);
      data.push_back(modifiers);
      previous = start;
    }
  }
  return Json{{"data", std::move(data)}};
}

}  // namespace lsp

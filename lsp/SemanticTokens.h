#pragma once

#include <vector>

#include "lsp/ScriptDocument.h"

namespace lsp {

// The protocol's standard token types that the checker's classes map to,
// in the order of the legend (ProtocolResults.h).
enum class SemanticType { kKeyword, kVariable, kOperator, kString, kNumber, kComment };

// One painted token.
struct SemanticToken {
  Position start;
  int length = 0;  // in UTF-16 units
  SemanticType type = SemanticType::kKeyword;
  bool inError = false;  // a token of a statement in error ("deprecated")
  friend bool operator==(const SemanticToken&, const SemanticToken&) = default;
};

// Every token the checker classed, in text order, with the type of its
// class: commands keywords, value words and labels variables, operators,
// strings and byte strings, numbers, comments. An error token or the rest
// of a statement after an error, which the checker leaves unclassed, counts
// as a variable. Line breaks and tokens of no class are left out.
std::vector<SemanticToken> SemanticTokensOf(const ScriptDocument& document);

}  // namespace lsp

// Subroutine labels: their definition and uses within one script.
#include "lsp/Labels.h"

#include <algorithm>
#include <cctype>

#include "script/ScriptGrammar.h"

namespace lsp {

namespace {

bool SameLabel(std::string_view a, std::string_view b) { return a == b; }

// True for the keyword that opens a subroutine ("subr"): its label is the
// definition.
bool OpensSubroutine(const script::Token& token) {
  const script::KeywordRule* rule = script::KeywordRuleOf(token.code);
  return rule != nullptr && rule->opens == script::kSubrBlock;
}

// The script a statement belongs to: statements of one script share it.
struct ScriptKey {
  int state = 0;
  script::ScriptClassifier classifier;
  bool operator==(const ScriptKey&) const = default;
};

// The label token at checked-text `offset`, or just before it; -1 when none.
int LabelTokenAt(const ScriptDocument& document, int offset) {
  const script::TokenList tokens = document.checker().tokens();
  for (int at : {offset, offset - 1}) {
    const int index = at >= 0 ? document.TokenAt(at) : -1;
    if (index >= 0 && tokens[static_cast<size_t>(index)].tokenClass == script::TokenClass::kLabel) return index;
  }
  return -1;
}

}  // namespace

LabelUses LabelAt(const ScriptDocument& document, Position position) {
  LabelUses uses;
  const int target = LabelTokenAt(document, document.positions().OffsetOf(position));
  if (target < 0) return uses;
  const script::ScriptChecker& checker = document.checker();
  const script::TokenList tokens = checker.tokens();
  uses.name = tokens[static_cast<size_t>(target)].text;

  // The statements of the target's script, found by the key of the
  // statement that holds it.
  struct Found {
    ScriptKey key;
    int token;
    bool definition;
  };
  std::vector<Found> found;
  ScriptKey targetKey;
  for (const script::StatementRecord& record : checker.statements()) {
    if (record.firstToken < 0) continue;
    const ScriptKey key{record.scriptState, record.classifier};
    for (int i = record.firstToken; i <= record.lastToken; ++i) {
      const script::Token token = tokens[static_cast<size_t>(i)];
      if (token.tokenClass != script::TokenClass::kLabel || !SameLabel(token.text, uses.name)) continue;
      const bool definition = i > record.firstToken && OpensSubroutine(tokens[static_cast<size_t>(i - 1)]);
      found.push_back({key, i, definition});
      if (i == target) targetKey = key;
    }
  }
  for (const Found& f : found) {
    if (!(f.key == targetKey)) continue;
    const script::Token token = tokens[static_cast<size_t>(f.token)];
    const TextPositions& positions = document.positions();
    uses.occurrences.push_back(
        {{positions.PositionOf(token.sourceOffset), positions.PositionOf(token.sourceOffset + token.length)},
         f.definition});
  }
  return uses;
}

bool IsValidLabel(const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return name.find_first_of(" \t\r\n\"'[]") == std::string::npos;
}

}  // namespace lsp

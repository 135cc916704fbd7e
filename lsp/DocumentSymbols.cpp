// textDocument/documentSymbol: the scripts of a file and their subroutines.
#include "lsp/DocumentSymbols.h"

#include <optional>

#include "script/ScriptGrammar.h"

namespace lsp {

namespace {

// One symbol being built: its byte range in the checked text, and what it
// becomes.
struct Building {
  DocumentSymbol symbol;
  int begin = 0;         // first byte of the symbol
  int selectionEnd = 0;  // end of the line that names it
  int end = 0;           // end of its last statement
  // Children stay as Building values while their script is open. They become symbols only when
  // Finished turns every byte offset into a position.
  std::vector<Building> children;
};

// The symbol is moved out of `building`, so each Building can be finished only once. The range and
// the selection share the same start. Children are finished recursively, in the order they were
// added.
DocumentSymbol Finished(Building& building, const TextPositions& positions) {
  DocumentSymbol symbol = std::move(building.symbol);
  const Position start = positions.PositionOf(building.begin);
  symbol.range = {start, positions.PositionOf(building.end)};
  symbol.selectionRange = {start, positions.PositionOf(building.selectionEnd)};
  for (Building& child : building.children) symbol.children.push_back(Finished(child, positions));
  return symbol;
}

// The statement's tokens joined by blanks ("scrp 2 3 4 5").
std::string StatementText(const script::TokenList& tokens, const script::StatementRecord& record) {
  std::string text;
  for (int i = record.firstToken; i <= record.lastToken; ++i) {
    const script::Token token = tokens[static_cast<size_t>(i)];
    if (script::IsLineBreak(token)) break;
    if (!text.empty()) text += ' ';
    text += token.text;
  }
  return text;
}

// The selection end and the range end both start at the naming statement's end. Later statements
// move only `end`.
Building Opened(std::string name, const char* detail, SymbolKind kind, int begin, int end) {
  Building building;
  building.symbol.name = std::move(name);
  building.symbol.detail = detail;
  building.symbol.kind = kind;
  building.begin = begin;
  building.selectionEnd = end;
  building.end = end;
  return building;
}

}  // namespace

// The statements are read in a single pass. At most one script and one subroutine inside it are
// open at any moment, and both are pushed into their parents when they close.
std::vector<DocumentSymbol> DocumentSymbolsOf(const ScriptDocument& document) {
  const script::ScriptChecker& checker = document.checker();
  const script::TokenList tokens = checker.tokens();
  std::vector<Building> scripts;
  std::optional<Building> script;      // the script being read
  std::optional<Building> subroutine;  // the subroutine being read, inside it
  int subroutineDepth = 0;             // block depth of the line that opened it

  // A subroutine opens only while a script is open, and closeScript closes the subroutine first,
  // so a closed subroutine always has its script to join.
  const auto closeSubroutine = [&] {
    if (!subroutine) return;
    if (script) script->children.push_back(std::move(*subroutine));
    subroutine.reset();
  };
  const auto closeScript = [&] {
    closeSubroutine();
    if (!script) return;
    scripts.push_back(std::move(*script));
    script.reset();
  };

  for (const script::StatementRecord& record : checker.statements()) {
    // Records without tokens, blank lines and comment lines are skipped. They neither open nor
    // extend anything, so a range ends at its last real statement.
    if (record.firstToken < 0) continue;
    const script::Token first = tokens[static_cast<size_t>(record.firstToken)];
    if (script::IsLineBreak(first) || first.tokenClass == script::TokenClass::kComment) continue;
    const script::Token last = tokens[static_cast<size_t>(record.lastToken)];
    const int begin = first.sourceOffset;
    // A final line-break token contributes its offset and not its length, so the range ends at the
    // end of that line.
    const int end = last.sourceOffset + (script::IsLineBreak(last) ? 0 : last.length);
    // A keyword rule is looked up only for a successful statement that begins with a command. A
    // statement in error therefore has a null rule and role kNone.
    const bool ok =
        record.result == script::ParseResult::kSuccess && first.tokenClass == script::TokenClass::kCommand;
    const script::KeywordRule* rule = ok ? script::KeywordRuleOf(first.code) : nullptr;
    const script::ScriptRole role = rule ? rule->script : script::ScriptRole::kNone;

    // The start of a new script closes any script still open, so a missing end never nests one
    // script inside another.
    if (role == script::ScriptRole::kStartsEvent) {
      closeScript();
      script = Opened(StatementText(tokens, record), "event script", SymbolKind::kEvent, begin, end);
    } else if (role == script::ScriptRole::kStartsInstall || role == script::ScriptRole::kStartsRemove) {
      closeScript();
      const bool install = role == script::ScriptRole::kStartsInstall;
      script = Opened(first.text, install ? "install script" : "remove script", SymbolKind::kModule, begin, end);
    } else if (!script && record.scriptState == script::ScriptState::kInstall) {
      // Statements before the first script make the install script.
      script = Opened("install script", "install script", SymbolKind::kModule, begin, end);
    }
    // Every statement moves the open script's end forward, including the statement that ends it,
    // which is handled further down.
    if (script) script->end = end;  // a script runs to its last statement

    // A "subr" outside any script opens nothing. Inside one it first closes the previous
    // subroutine, so subroutines never nest.
    if (rule && rule->opens == script::kSubrBlock && script) {
      closeSubroutine();
      subroutine = Opened(StatementText(tokens, record), "subroutine", SymbolKind::kFunction, begin, end);
      // The opener's indent is recorded so that only a closer at the same depth ends the
      // subroutine. A closer of a deeper block inside it does not.
      subroutineDepth = record.indent;
    } else if (subroutine) {
      // The subroutine's end is moved before the closer test, so the closing statement itself lies
      // inside the range.
      subroutine->end = end;
      if (rule && rule->closes && script::BlockAccepts(script::kSubrBlock, first.code) &&
          record.indent == subroutineDepth)
        closeSubroutine();
    }
    // The script is closed only after this statement has extended its end and any subroutine's
    // end.
    if (role == script::ScriptRole::kEndsScript) closeScript();
  }
  // A script still open at the end of the text is kept, ending at its last statement.
  closeScript();

  std::vector<DocumentSymbol> symbols;
  for (Building& building : scripts) symbols.push_back(Finished(building, document.positions()));
  return symbols;
}

}  // namespace lsp

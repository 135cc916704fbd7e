// textDocument/documentSymbol: the scripts of a file and their subroutines.
#include <optional>

#include "lsp/DocumentRequests.h"

namespace lsp {

namespace {

// SymbolKind values.
constexpr int kSymbolModule = 2;
constexpr int kSymbolFunction = 12;
constexpr int kSymbolEvent = 24;

// One symbol being built: its name, kind, detail and byte range in the
// checked text, and (for a script) its subroutines.
struct Symbol {
  std::string name;
  std::string detail;
  int kind = kSymbolFunction;
  int begin = 0;         // first byte of the symbol
  int selectionEnd = 0;  // end of the line that names it
  int end = 0;           // end of its last statement
  std::vector<Symbol> children;
};

Json ToJson(const Symbol& symbol, const TextPositions& positions) {
  Json json = {{"name", symbol.name},
               {"kind", symbol.kind},
               {"range", RangeJson(positions, symbol.begin, symbol.end)},
               {"selectionRange", RangeJson(positions, symbol.begin, symbol.selectionEnd)}};
  if (!symbol.detail.empty()) json["detail"] = symbol.detail;
  Json children = Json::array();
  for (const Symbol& child : symbol.children) children.push_back(ToJson(child, positions));
  if (!children.empty()) json["children"] = std::move(children);
  return json;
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

}  // namespace

Json DocumentSymbols(const ScriptDocument& document) {
  const script::ScriptChecker& checker = document.checker();
  const script::TokenList tokens = checker.tokens();
  std::vector<Symbol> scripts;
  std::optional<Symbol> script;      // the script being read
  std::optional<Symbol> subroutine;  // the subroutine being read, inside it
  int subroutineDepth = 0;           // block depth of its "subr" line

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
    if (record.firstToken < 0) continue;
    const script::Token first = tokens[static_cast<size_t>(record.firstToken)];
    if (script::IsLineBreak(first) || first.tokenClass == script::TokenClass::kComment) continue;
    const script::Token last = tokens[static_cast<size_t>(record.lastToken)];
    const int begin = first.sourceOffset;
    const int end = last.sourceOffset + (script::IsLineBreak(last) ? 0 : last.length);
    const bool ok =
        record.result == script::ParseResult::kSuccess && first.tokenClass == script::TokenClass::kCommand;
    const uint32_t code = ok ? first.code : 0;

    if (code == script::FourCharCode("iscr") || code == script::FourCharCode("rscr") ||
        code == script::FourCharCode("scrp")) {
      closeScript();
      Symbol opened;
      opened.begin = begin;
      opened.selectionEnd = end;
      if (code == script::FourCharCode("scrp")) {
        opened.name = StatementText(tokens, record);
        opened.detail = "event script";
        opened.kind = kSymbolEvent;
      } else {
        opened.name = first.text;
        opened.detail = code == script::FourCharCode("iscr") ? "install script" : "remove script";
        opened.kind = kSymbolModule;
      }
      script = std::move(opened);
    } else if (!script && record.scriptState == script::ScriptState::kInstall) {
      // Statements before the first script make the install script.
      Symbol opened;
      opened.name = "install script";
      opened.detail = "install script";
      opened.kind = kSymbolModule;
      opened.begin = begin;
      opened.selectionEnd = end;
      script = std::move(opened);
    }
    if (script) script->end = end;  // a script runs to its last statement

    if (code == script::FourCharCode("subr") && script) {
      closeSubroutine();
      Symbol opened;
      opened.name = StatementText(tokens, record);
      opened.detail = "subroutine";
      opened.kind = kSymbolFunction;
      opened.begin = begin;
      opened.selectionEnd = end;
      opened.end = end;
      subroutine = std::move(opened);
      subroutineDepth = record.indent;
    } else if (subroutine) {
      subroutine->end = end;
      if (code == script::FourCharCode("retn") && record.indent == subroutineDepth) closeSubroutine();
    }
    if (code == script::FourCharCode("endm")) closeScript();
  }
  closeScript();

  Json list = Json::array();
  for (const Symbol& symbol : scripts) list.push_back(ToJson(symbol, document.positions()));
  return list;
}

}  // namespace lsp

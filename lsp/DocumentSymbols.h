#pragma once

#include <string>
#include <vector>

#include "lsp/ScriptDocument.h"
#include "lsp/TextRange.h"

namespace lsp {

// The protocol's SymbolKind values the symbols use.
enum class SymbolKind { kModule = 2, kFunction = 12, kEvent = 24 };

// A script of the file, or a subroutine inside one.
struct DocumentSymbol {
  std::string name;    // "scrp 2 3 4 5", "subr up", "iscr", "install script"
  std::string detail;  // "event script", "install script", "remove script", "subroutine"
  SymbolKind kind = SymbolKind::kFunction;
  TextRange range;           // its first statement to its last
  TextRange selectionRange;  // the statement that names it
  std::vector<DocumentSymbol> children;  // a script's subroutines
  friend bool operator==(const DocumentSymbol&, const DocumentSymbol&) = default;
};

// The install script ("iscr", or the statements before the first script),
// the remove script ("rscr") and each "scrp F G S E" block, with the
// subroutines inside them as children, as the checker's keyword rules
// (script/ScriptGrammar.h) open and close them. Statements in error open
// and close nothing.
std::vector<DocumentSymbol> DocumentSymbolsOf(const ScriptDocument& document);

}  // namespace lsp

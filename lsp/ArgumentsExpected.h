#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "lsp/ScriptDocument.h"

// What the line before the cursor still expects, shared by completion and
// signature help.
namespace lsp {

// An argument still to come.
struct Expected {
  char letter;                        // its type letter
  const archive::SyntaxEntry* owner;  // the word it belongs to (names and help)
  std::string_view letters;           // all the owner's letters as the checker reads them
  int index;                          // its place among them
  const archive::SyntaxEntry* space;  // the namespace word before the owner ("dbg:"), or null
};

struct CursorContext {
  // False inside a string, comment or constant, or after words the line
  // cannot be followed past (an unknown command).
  bool followable = false;
  int offset = 0;             // the cursor, a byte offset of the checked text
  int typedStart = 0;         // where the word being typed starts; `offset` when none is
  std::string_view typed;     // that word so far (a view of the document's text)
  std::deque<Expected> pending;  // the arguments still to come, the next first; empty at a statement start
};

// Reads the complete words before `position` on its line.
CursorContext ContextAt(const ScriptDocument& document, const archive::SyntaxDescription& syntax,
                        Position position);

// The tables whose words fit an argument of type `letter`, as the checker
// accepts them (script/ScriptGrammar.h), the closest fit first: integer,
// float, string, agent, then variable tables; empty for arguments that
// take no word.
std::vector<std::int32_t> TablesByFit(char letter);

}  // namespace lsp

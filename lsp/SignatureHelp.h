#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "lsp/ScriptDocument.h"

namespace lsp {

// The word whose arguments are being typed, as one signature.
struct Signature {
  std::string label;                    // "setv var:variable value:decimal"
  std::vector<std::string> parameters;  // each argument as the label shows it ("var:variable")
  std::string documentation;            // the word's help, may be empty
  int activeParameter = 0;              // the argument the cursor is in
  friend bool operator==(const Signature&, const Signature&) = default;
};

// At a cursor in an argument, the innermost word that argument belongs to
// (a value word's own arguments before the command's), its arguments as
// "name:type" from the syntax description (the type alone where the word
// names none). None at a statement start, after a namespace word
// ("dbg:") waiting for its second part, inside a string or comment, or
// after words the line cannot be followed past.
std::optional<Signature> SignatureAt(const ScriptDocument& document, const archive::SyntaxDescription& syntax,
                                     Position position);

}  // namespace lsp

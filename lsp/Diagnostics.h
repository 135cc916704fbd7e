#pragma once

#include <cstddef>
#include <string>

#include "lsp/ScriptDocument.h"

namespace lsp {

// The body of the textDocument/publishDiagnostics notification for `uri`
// after the document's last check: one diagnostic per statement in error,
// in order, with the checker's message exactly as veskcheck prints it, over
// the statement's tokens (a block left open at the end of the text: the end
// of the text), severity error, source "vesk". With `checked` false (no
// syntax description loaded) the list is empty. At most kMaxDiagnostics
// errors are listed; when there are more, one warning after them, over the
// first statement left out, says how many were left out (as a compiler's
// error limit does: a text that is all errors would otherwise make a
// message many times its size).
//
// The bytes are those the JSON library writes for the same message (keys in
// order, no spaces); they are written straight into the text because
// building the message as a JSON tree first cost nearly as much as checking
// the script.
inline constexpr size_t kMaxDiagnostics = 1000;
std::string PublishDiagnosticsBody(const std::string& uri, const ScriptDocument& document, bool checked);

}  // namespace lsp

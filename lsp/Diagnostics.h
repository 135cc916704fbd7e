#pragma once

#include <string>

#include "lsp/ScriptDocument.h"

namespace lsp {

// The body of the textDocument/publishDiagnostics notification for `uri`
// after the document's last check: one diagnostic per statement in error,
// in order, with the checker's message exactly as veskcheck prints it, over
// the statement's tokens (a block left open at the end of the text: the end
// of the text), severity error, source "vesk". With `checked` false (no
// syntax description loaded) the list is empty.
//
// The bytes are those the JSON library writes for the same message (keys in
// order, no spaces); they are written straight into the text because
// building the message as a JSON tree first cost nearly as much as checking
// the script.
std::string PublishDiagnosticsBody(const std::string& uri, const ScriptDocument& document, bool checked);

}  // namespace lsp

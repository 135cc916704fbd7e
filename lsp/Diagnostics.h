#pragma once

#include "lsp/ProtocolJson.h"
#include "lsp/ScriptDocument.h"

namespace lsp {

// The diagnostics of the document's last check: one per statement in
// error, in order, with the checker's message exactly as veskcheck prints
// it, over the statement's tokens (a block left open at the end of the
// text: the end of the text), severity error, source "vesk".
Json Diagnostics(const ScriptDocument& document);

}  // namespace lsp

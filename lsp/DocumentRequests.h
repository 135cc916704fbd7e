#pragma once

#include <string>

#include "archive/SyntaxDescription.h"
#include "lsp/ProtocolJson.h"
#include "lsp/ScriptDocument.h"

// The answers to the requests about one document. Each reads the results
// of the document's last check and returns the protocol's result object.
namespace lsp {

// textDocument/hover: for a command or value word at `position`, its
// entries of the syntax description (the name as scripts write it, what it
// yields, its argument types and names, category and help) as Markdown,
// over the word's range; null elsewhere.
Json Hover(const ScriptDocument& document, const archive::SyntaxDescription& syntax, Position position);

// The legend of SemanticTokens: the standard token types and modifiers used.
Json SemanticTokensLegend();
// textDocument/semanticTokens/full: every token the checker classed, with
// the type of its class; the tokens of a statement in error also carry the
// "deprecated" modifier (an error token or the rest of a statement after
// an error, which the checker leaves unclassed, counts as a variable).
Json SemanticTokens(const ScriptDocument& document);

// textDocument/documentSymbol: the install script ("iscr", or the
// statements before the first script), the remove script ("rscr") and each
// "scrp F G S E" block, with the "subr" labels inside them as children.
Json DocumentSymbols(const ScriptDocument& document);

// The text laid out as `veskcheck --format` lays it out, with the text's own
// line end (LF unless its first line ends in CR LF). False, with `text`
// untouched, when the last check found an error.
bool FormattedText(const ScriptDocument& document, std::string& text);

}  // namespace lsp

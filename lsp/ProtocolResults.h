#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lsp/CodeActions.h"
#include "lsp/Completion.h"
#include "lsp/DocumentSymbols.h"
#include "lsp/FoldingRanges.h"
#include "lsp/Formatting.h"
#include "lsp/Hover.h"
#include "lsp/Labels.h"
#include "lsp/SemanticTokens.h"
#include "lsp/ProtocolJson.h"
#include "lsp/SignatureHelp.h"
#include "lsp/TextRange.h"

// The plain results of the document features as the protocol's JSON. (The
// diagnostics, written straight into their text for speed, are the one
// exception: Diagnostics.h.)
namespace lsp {

Json RangeJson(const TextRange& range);

// textDocument/definition: the Locations of the label's definitions.
// textDocument/references: of all its occurrences, the definition only
// when `includeDeclaration`.
Json DefinitionJson(const std::string& uri, const LabelUses& uses);
Json ReferencesJson(const std::string& uri, const LabelUses& uses, bool includeDeclaration);
// textDocument/documentHighlight: the definition as Write, uses as Read.
Json HighlightsJson(const LabelUses& uses);
// textDocument/rename: a WorkspaceEdit putting `newName` over every occurrence.
Json RenameJson(const std::string& uri, const LabelUses& uses, const std::string& newName);
// textDocument/foldingRange.
Json FoldingRangesJson(const std::vector<FoldingRange>& ranges);
// textDocument/completion: a CompletionList, each item replacing the word
// typed so far.
Json CompletionJson(const CompletionList& list);
// textDocument/signatureHelp: a SignatureHelp of the one signature, null
// for none.
Json SignatureHelpJson(const std::optional<Signature>& signature);
// textDocument/hover: a Hover with Markdown contents, null for none.
Json HoverJson(const std::optional<HoverResult>& hover);
// The legend of the semantic tokens: the token types in the order of
// SemanticType, and the one modifier "deprecated" (a token in error).
Json SemanticTokensLegend();
// textDocument/semanticTokens/full: {"data": [...]} in the protocol's
// relative encoding (line delta, start delta on the same line, length,
// type, modifiers) of tokens in text order.
Json SemanticTokensJson(const std::vector<SemanticToken>& tokens);
// textDocument/documentSymbol: DocumentSymbols with their children.
Json DocumentSymbolsJson(const std::vector<DocumentSymbol>& symbols);
// textDocument/formatting: the TextEdits.
Json TextEditsJson(const std::vector<TextEdit>& edits);
// textDocument/codeAction: each fix as a "quickfix" CodeAction with its
// WorkspaceEdit.
Json CodeActionsJson(const std::string& uri, const std::vector<CodeAction>& actions);

}  // namespace lsp

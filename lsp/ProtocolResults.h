#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lsp/CodeActions.h"
#include "lsp/Completion.h"
#include "lsp/FoldingRanges.h"
#include "lsp/Labels.h"
#include "lsp/ProtocolJson.h"
#include "lsp/SignatureHelp.h"
#include "lsp/TextRange.h"

// The plain results of the document features as the protocol's JSON.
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
// textDocument/codeAction: each fix as a "quickfix" CodeAction with its
// WorkspaceEdit.
Json CodeActionsJson(const std::string& uri, const std::vector<CodeAction>& actions);

}  // namespace lsp

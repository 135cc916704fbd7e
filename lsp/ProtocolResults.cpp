/*
 * Builds the JSON of each feature's result. The label results (definition, references, highlights,
 * rename) walk the occurrences of LabelUses. The others map their own result structs field by
 * field, reusing the RangeJson helpers. An absent optional result becomes JSON null.
 */
#include "lsp/ProtocolResults.h"

namespace lsp {

namespace {

// DocumentHighlightKind values.
constexpr int kHighlightRead = 2;
// Text (1), the third highlight kind, is not used.
constexpr int kHighlightWrite = 3;

// The legend's token types, in the order of SemanticType, and modifiers.
constexpr const char* kTokenTypes[] = {"keyword", "variable", "operator", "string", "number", "comment"};
constexpr const char* kTokenModifiers[] = {"deprecated"};
// Bit 0 of the modifier set, matching index 0 ("deprecated") in kTokenModifiers.
constexpr int kDeprecatedBit = 1;

// An occurrence is kept when the flag for its own kind is set: (true, false) keeps definitions
// only, and (x, true) keeps every use plus definitions when x.
Json LocationsJson(const std::string& uri, const LabelUses& uses, bool definitions, bool uses_) {
  Json locations = Json::array();
  for (const LabelOccurrence& o : uses.occurrences) {
    if (o.definition ? definitions : uses_) locations.push_back({{"uri", uri}, {"range", RangeJson(o.range)}});
  }
  return locations;
}

}  // namespace

Json RangeJson(const TextRange& range) { return RangeJson(range.start, range.end); }

Json DefinitionJson(const std::string& uri, const LabelUses& uses) {
  return LocationsJson(uri, uses, true, false);
}

Json ReferencesJson(const std::string& uri, const LabelUses& uses, bool includeDeclaration) {
  return LocationsJson(uri, uses, includeDeclaration, true);
}

Json HighlightsJson(const LabelUses& uses) {
  Json highlights = Json::array();
  for (const LabelOccurrence& o : uses.occurrences) {
    // A definition is shown as Write and any other occurrence as Read.
    highlights.push_back({{"range", RangeJson(o.range)}, {"kind", o.definition ? kHighlightWrite : kHighlightRead}});
  }
  return highlights;
}

Json RenameJson(const std::string& uri, const LabelUses& uses, const std::string& newName) {
  Json edits = Json::array();
  for (const LabelOccurrence& o : uses.occurrences) {
    edits.push_back({{"range", RangeJson(o.range)}, {"newText", newName}});
  }
  // All the edits sit under the one document's uri in the WorkspaceEdit's changes map.
  return Json{{"changes", {{uri, std::move(edits)}}}};
}

Json FoldingRangesJson(const std::vector<FoldingRange>& ranges) {
  Json json = Json::array();
  for (const FoldingRange& r : ranges) json.push_back({{"startLine", r.startLine}, {"endLine", r.endLine}});
  return json;
}

Json CompletionJson(const CompletionList& list) {
  // The range is built once and shared by every item, since all items replace the same span of
  // typed text.
  const Json range = RangeJson(list.replaces);
  Json items = Json::array();
  for (const CompletionItem& c : list.items) {
    Json item = {{"label", c.label},
                 {"kind", static_cast<int>(c.kind)},
                 {"detail", c.detail},
                 {"filterText", c.label},
                 {"textEdit", {{"range", range}, {"newText", c.label}}}};
    // Documentation is left out when empty, not sent as "".
    if (!c.documentation.empty()) item["documentation"] = c.documentation;
    items.push_back(std::move(item));
  }
  return Json{{"isIncomplete", list.incomplete}, {"items", std::move(items)}};
}

Json SignatureHelpJson(const std::optional<Signature>& signature) {
  // Null stands for no signature help.
  if (!signature) return Json();
  Json parameters = Json::array();
  for (const std::string& p : signature->parameters) parameters.push_back({{"label", p}});
  Json information = {{"label", signature->label}, {"parameters", std::move(parameters)}};
  if (!signature->documentation.empty()) information["documentation"] = signature->documentation;
  // With a single signature, the active one is always index 0.
  return Json{{"signatures", Json::array({std::move(information)})},
              {"activeSignature", 0},
              {"activeParameter", signature->activeParameter}};
}

Json HoverJson(const std::optional<HoverResult>& hover) {
  if (!hover) return Json();
  return Json{{"contents", {{"kind", "markdown"}, {"value", hover->markdown}}}, {"range", RangeJson(hover->range)}};
}

Json SemanticTokensLegend() { return Json{{"tokenTypes", kTokenTypes}, {"tokenModifiers", kTokenModifiers}}; }

Json SemanticTokensJson(const std::vector<SemanticToken>& tokens) {
  std::vector<int> data;
  data.reserve(tokens.size() * 5);
  // The first token's deltas are taken from a default Position.
  Position previous;
  for (const SemanticToken& token : tokens) {
    data.push_back(token.start.line - previous.line);
    data.push_back(token.start.line == previous.line ? token.start.character - previous.character
                                                     : token.start.character);
    data.push_back(token.length);
    data.push_back(static_cast<int>(token.type));
    // A token of a statement in error carries the deprecated bit.
    data.push_back(token.inError ? kDeprecatedBit : 0);
    previous = token.start;
  }
  return Json{{"data", std::move(data)}};
}

Json DocumentSymbolsJson(const std::vector<DocumentSymbol>& symbols) {
  Json list = Json::array();
  for (const DocumentSymbol& symbol : symbols) {
    Json json = {{"name", symbol.name},
                 {"kind", static_cast<int>(symbol.kind)},
                 {"range", RangeJson(symbol.range)},
                 {"selectionRange", RangeJson(symbol.selectionRange)}};
    if (!symbol.detail.empty()) json["detail"] = symbol.detail;
    // Children are encoded recursively and left out when there are none.
    if (!symbol.children.empty()) json["children"] = DocumentSymbolsJson(symbol.children);
    list.push_back(std::move(json));
  }
  return list;
}

Json TextEditsJson(const std::vector<TextEdit>& edits) {
  Json json = Json::array();
  for (const TextEdit& edit : edits) json.push_back({{"range", RangeJson(edit.range)}, {"newText", edit.newText}});
  return json;
}

Json CodeActionsJson(const std::string& uri, const std::vector<CodeAction>& actions) {
  Json json = Json::array();
  for (const CodeAction& a : actions) {
    Json edit = {{"range", RangeJson(a.range)}, {"newText", a.newText}};
    // Each action carries a single edit on the one document.
    json.push_back({{"title", a.title},
                    {"kind", "quickfix"},
                    {"edit", {{"changes", {{uri, Json::array({std::move(edit)})}}}}}});
  }
  return json;
}

}  // namespace lsp

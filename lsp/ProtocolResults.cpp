#include "lsp/ProtocolResults.h"

namespace lsp {

namespace {

// DocumentHighlightKind values.
constexpr int kHighlightRead = 2;
constexpr int kHighlightWrite = 3;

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
    highlights.push_back({{"range", RangeJson(o.range)}, {"kind", o.definition ? kHighlightWrite : kHighlightRead}});
  }
  return highlights;
}

Json RenameJson(const std::string& uri, const LabelUses& uses, const std::string& newName) {
  Json edits = Json::array();
  for (const LabelOccurrence& o : uses.occurrences) {
    edits.push_back({{"range", RangeJson(o.range)}, {"newText", newName}});
  }
  return Json{{"changes", {{uri, std::move(edits)}}}};
}

Json FoldingRangesJson(const std::vector<FoldingRange>& ranges) {
  Json json = Json::array();
  for (const FoldingRange& r : ranges) json.push_back({{"startLine", r.startLine}, {"endLine", r.endLine}});
  return json;
}

Json CompletionJson(const CompletionList& list) {
  const Json range = RangeJson(list.replaces);
  Json items = Json::array();
  for (const CompletionItem& c : list.items) {
    Json item = {{"label", c.label},
                 {"kind", static_cast<int>(c.kind)},
                 {"detail", c.detail},
                 {"filterText", c.label},
                 {"textEdit", {{"range", range}, {"newText", c.label}}}};
    if (!c.documentation.empty()) item["documentation"] = c.documentation;
    items.push_back(std::move(item));
  }
  return Json{{"isIncomplete", list.incomplete}, {"items", std::move(items)}};
}

Json SignatureHelpJson(const std::optional<Signature>& signature) {
  if (!signature) return Json();
  Json parameters = Json::array();
  for (const std::string& p : signature->parameters) parameters.push_back({{"label", p}});
  Json information = {{"label", signature->label}, {"parameters", std::move(parameters)}};
  if (!signature->documentation.empty()) information["documentation"] = signature->documentation;
  return Json{{"signatures", Json::array({std::move(information)})},
              {"activeSignature", 0},
              {"activeParameter", signature->activeParameter}};
}

Json CodeActionsJson(const std::string& uri, const std::vector<CodeAction>& actions) {
  Json json = Json::array();
  for (const CodeAction& a : actions) {
    Json edit = {{"range", RangeJson(a.range)}, {"newText", a.newText}};
    json.push_back({{"title", a.title},
                    {"kind", "quickfix"},
                    {"edit", {{"changes", {{uri, Json::array({std::move(edit)})}}}}}});
  }
  return json;
}

}  // namespace lsp

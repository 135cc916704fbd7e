// textDocument/hover: what the syntax description says of a word.
#include <optional>
#include <vector>

#include "archive/SyntaxListing.h"
#include "archive/SyntaxVocabulary.h"
#include "lsp/Hover.h"
#include "lsp/SyntaxWords.h"

namespace lsp {

namespace {

// One entry as Markdown: the name as scripts write it and what it yields,
// then its arguments, what follows a namespace word, category and help.
std::string EntryMarkdown(const archive::SyntaxDescription& syntax, const TableEntry& found) {
  const archive::SyntaxEntry& entry = *found.entry;
  std::string text = "**`" + archive::SyntaxDisplayName(found.table, entry.name) + "`** (" +
                     ResultWord(found.table) + ")\n\n";
  const std::string arguments = archive::DescribeArguments(entry);
  text += "arguments: " + (arguments.empty() ? std::string("none") : arguments) + "\n\n";
  if (IsNamespaceWord(entry)) {
    text += "followed by: a word of " + std::string(archive::SyntaxTableWord(entry.subtable)) + "\n\n";
  }
  if (entry.category >= 0 && static_cast<size_t>(entry.category) < syntax.categoryNames.size()) {
    text += "category: " + syntax.categoryNames[static_cast<size_t>(entry.category)] + "\n\n";
  }
  if (!entry.help.empty()) text += entry.help + "\n";
  return text;
}

// The previous token on the same line, if there is one.
std::optional<script::Token> PreviousOnLine(const script::TokenList& tokens, int index) {
  if (index <= 0) return std::nullopt;
  script::Token previous = tokens[static_cast<size_t>(index - 1)];
  if (script::IsLineBreak(previous)) return std::nullopt;
  return previous;
}

}  // namespace

std::optional<HoverResult> HoverAt(const ScriptDocument& document, const archive::SyntaxDescription& syntax,
                                   Position position) {
  const int index = document.TokenAt(document.positions().OffsetOf(position));
  if (index < 0) return std::nullopt;
  const script::TokenList tokens = document.checker().tokens();
  const script::Token token = tokens[static_cast<size_t>(index)];
  if (token.tokenClass != script::TokenClass::kCommand && token.tokenClass != script::TokenClass::kValueWord)
    return std::nullopt;

  std::vector<TableEntry> entries;
  // The word after a namespace word ("tack" in "dbg: tack") is that
  // namespace's, whatever else it may name.
  const std::optional<script::Token> previous = PreviousOnLine(tokens, index);
  const archive::SyntaxEntry* space = nullptr;
  if (previous && (previous->tokenClass == script::TokenClass::kCommand ||
                   previous->tokenClass == script::TokenClass::kValueWord)) {
    space = FindNamespaceWord(syntax, previous->text, previous->tokenClass == script::TokenClass::kCommand);
  }
  if (space && token.tokenClass == script::TokenClass::kCommand) {
    if (const archive::SyntaxEntry* entry = syntax.FindInSubtable(token.text, *space)) {
      entries.push_back({space->subtable, entry});
    }
  } else if (token.tokenClass == script::TokenClass::kCommand) {
    entries = FindInTables(syntax, token.text, {archive::kCommandTable});
  } else {
    entries = FindInTables(syntax, token.text, ValueTables());
  }
  if (entries.empty()) return std::nullopt;

  std::string markdown;
  for (const TableEntry& found : entries) {
    if (!markdown.empty()) markdown += "\n---\n\n";
    markdown += EntryMarkdown(syntax, found);
  }
  const TextPositions& positions = document.positions();
  return HoverResult{std::move(markdown),
                     {positions.PositionOf(token.sourceOffset), positions.PositionOf(token.sourceOffset + token.length)}};
}

}  // namespace lsp

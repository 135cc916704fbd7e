// textDocument/codeAction: quick fixes for the commonest checker errors.
#include "lsp/CodeActions.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "archive/SyntaxVocabulary.h"
#include "lsp/ArgumentsExpected.h"
#include "lsp/LspTexts.h"
#include "script/CheckerMessages.h"
#include "script/ScriptGrammar.h"

namespace lsp {

namespace {

// The closer to insert for an error saying the open block wants one: the
// word that ends that kind of block for good.
const char* CloserFor(script::CheckerMessage message) {
  // The first block kind whose closerExpected matches the message is used, and its closers[0] is
  // returned. When no kind matches, the result is nullptr and CodeActionsIn tries a word
  // replacement instead.
  for (int kind = 0; kind < script::kBlockKindCount; ++kind) {
    const script::BlockRule& block = script::BlockRuleOf(kind);
    if (block.closerExpected == message) return block.closers[0];
  }
  return nullptr;
}

// The tables of the words that fit where an error says a word was expected.
std::vector<std::int32_t> TablesExpected(script::CheckerMessage message) {
  if (message == script::CheckerMessage::kCommandExpected) return {archive::kCommandTable};
  // The letters are tried in this order and the first whose expected message matches is used.
  // TablesByFit then orders that letter's tables with the closest fit first.
  for (const char letter : {'v', 'd', 's', 'a', 'm'}) {
    if (script::ArgumentRuleOf(letter).expected == message) return TablesByFit(letter);
  }
  return {};
}

bool IsWord(const std::string& text) {
  // A word starts with a letter and then holds only letters, digits, '_' or ':'. For example,
  // "outz" and "dbg:outs" pass, but "3x" and a quoted string do not.
  return !text.empty() && std::isalpha(static_cast<unsigned char>(text[0])) &&
         std::all_of(text.begin(), text.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
         });
}

// The known word of `tables` nearest to `word`; empty when none is near.
std::string NearestWord(const archive::SyntaxDescription& syntax, const std::vector<std::int32_t>& tables,
                        const std::string& word) {
  // Only a distance of at most `limit` is accepted. "outz" allows 2, "ab" allows 1, and a
  // one-letter word allows 0, which then returns empty. The strict `<` keeps the first entry found
  // on a tie.
  const int limit = std::min(2, static_cast<int>(word.size()) - 1);
  std::string best;
  int bestDistance = limit + 1;
  for (std::int32_t table : tables) {
    if (table < 0 || static_cast<size_t>(table) >= syntax.tables.size()) continue;
    for (const archive::SyntaxEntry& entry : syntax.tables[static_cast<size_t>(table)]) {
      if (entry.name.empty()) continue;
      const int distance = EditDistance(word, entry.name);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = entry.name;
      }
    }
  }
  // A distance of 0 means the word is already known apart from letter case, so no replacement is
  // offered.
  return bestDistance == 0 ? std::string() : best;
}

// The line end the text uses: CR LF when its first line ends so.
const char* LineEndOf(std::string_view text) {
  const size_t lf = text.find('\n');
  // Only the first line ending is examined, and text with no '\n' at all gets "\n".
  return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

int EditDistance(std::string_view a, std::string_view b) {
  // This is a single-row Levenshtein table: `row` holds the previous row, and `diagonal` carries
  // its value at j-1 before that value is overwritten. For example, "outz" against "OUTS" gives 1.
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      const int next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = row[j];
      row[j] = next;
    }
  }
  return row[b.size()];
}

std::vector<CodeAction> CodeActionsIn(const ScriptDocument& document, const archive::SyntaxDescription& syntax,
                                      TextRange range) {
  std::vector<CodeAction> actions;
  const script::ScriptChecker& checker = document.checker();
  const script::TokenList tokens = checker.tokens();
  const script::StatementList statements = checker.statements();
  const TextPositions& positions = document.positions();
  const std::string& checked = document.checkedText();
  const int textEnd = static_cast<int>(checked.size());

  for (int index : checker.errorStatements()) {
    const script::StatementRecord record = statements[static_cast<size_t>(index)];
    // A statement with no tokens is placed at the end of the text.
    const int begin = record.firstToken >= 0 ? tokens[static_cast<size_t>(record.firstToken)].sourceOffset : textEnd;
    const Position start = positions.PositionOf(begin);
    int lastLine = start.line;
    if (record.lastToken >= 0) {
      const script::Token last = tokens[static_cast<size_t>(record.lastToken)];
      lastLine = positions.PositionOf(last.sourceOffset).line;
    }
    // Statements whose lines do not overlap the requested range get no action.
    if (lastLine < range.start.line || start.line > range.end.line) continue;

    if (const char* closer = CloserFor(record.messageCode)) {
      const char* lineEnd = LineEndOf(document.text());
      const std::string title = std::string(texts::kInsertCloser) + closer + "'";
      if (record.firstToken < 0) {
        // When the text does not end with '\n', a line end goes before the closer so that the
        // closer starts a line of its own.
        const bool ended = textEnd == 0 || checked.back() == '\n';
        actions.push_back({title, {start, start}, (ended ? "" : std::string(lineEnd)) + closer + lineEnd});
        continue;
      }
      const int lineStart = positions.OffsetOf(Position{start.line, 0});
      // The statement line's leading spaces and tabs are copied, and the closer goes at column 0
      // of that line. This puts the closer above the statement, aligned with it.
      const size_t indentEnd = checked.find_first_not_of(" \t", static_cast<size_t>(lineStart));
      const std::string indent = checked.substr(static_cast<size_t>(lineStart), indentEnd - static_cast<size_t>(lineStart));
      const Position at{start.line, 0};
      actions.push_back({title, {at, at}, indent + closer + lineEnd});
      continue;
    }

    const std::vector<std::int32_t> tables = TablesExpected(record.messageCode);
    if (tables.empty() || record.firstToken < 0) continue;
    // Only the first error token of the statement is considered. The loop stops there whether or
    // not a near word is found.
    for (int t = record.firstToken; t <= record.lastToken; ++t) {
      const script::Token token = tokens[static_cast<size_t>(t)];
      if (token.tokenClass != script::TokenClass::kErrorToken) continue;
      if (!IsWord(token.text)) break;
      const std::string nearest = NearestWord(syntax, tables, token.text);
      if (nearest.empty()) break;
      // The edit replaces exactly the token's span, from sourceOffset for `length` bytes.
      actions.push_back({std::string(texts::kReplaceWord) + token.text + texts::kReplaceWith + nearest + "'",
                         {positions.PositionOf(token.sourceOffset),
                          positions.PositionOf(token.sourceOffset + token.length)},
                         nearest});
      break;
    }
  }
  return actions;
}

}  // namespace lsp

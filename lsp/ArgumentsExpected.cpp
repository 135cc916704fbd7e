// The arguments still expected before the cursor.
#include "lsp/ArgumentsExpected.h"

#include <algorithm>

#include "archive/SyntaxVocabulary.h"
#include "lsp/SyntaxWords.h"
#include "script/Lexer.h"
#include "script/ScriptGrammar.h"

namespace lsp {

namespace {

void PushFront(std::deque<Expected>& pending, const archive::SyntaxEntry& entry, std::string_view letters,
               const archive::SyntaxEntry* space = nullptr) {
  for (int i = static_cast<int>(letters.size()) - 1; i >= 0; --i) {
    pending.push_front({letters[static_cast<size_t>(i)], &entry, letters, i, space});
  }
}

// Reads the complete words before the cursor on its line and returns the
// arguments still expected; empty at the start of a statement. False when
// the line holds something the completion cannot follow.
bool ExpectedAfter(const archive::SyntaxDescription& syntax, const std::vector<script::Token>& words,
                   std::deque<Expected>& pending) {
  for (const script::Token& word : words) {
    if (word.tokenClass == script::TokenClass::kComment) return false;
    if (pending.empty()) {
      std::string_view letters;
      const archive::SyntaxEntry* command = StatementWord(syntax, word.text, letters);
      if (!command) return false;
      PushFront(pending, *command, letters);
      continue;
    }
    const Expected expected = pending.front();
    // A condition runs to the end of the line; only the arguments of its
    // words come and go.
    if (expected.letter != 'c') pending.pop_front();
    if (expected.letter == '*') {
      if (const archive::SyntaxEntry* sub = syntax.FindInSubtable(word.text, *expected.owner))
        PushFront(pending, *sub, sub->argumentTypes, expected.owner);
      continue;
    }
    // A word's table is the first that the checker tries and that has it.
    const std::span<const std::int32_t> tables = script::ArgumentRuleOf(expected.letter).Tables();
    const std::vector<TableEntry> found =
        FindInTables(syntax, word.text, std::vector<std::int32_t>(tables.begin(), tables.end()));
    if (!found.empty()) PushFront(pending, *found.front().entry, found.front().entry->argumentTypes);
  }
  return true;
}

bool IsWordStart(char c) { return c != '"' && c != '[' && c != '\'' && c != '*'; }

}  // namespace

std::vector<std::int32_t> TablesByFit(char letter) {
  const std::span<const std::int32_t> tables = script::ArgumentRuleOf(letter).Tables();
  std::vector<std::int32_t> fit(tables.begin(), tables.end());
  // ValueTables() is in the order of fit.
  const std::vector<std::int32_t>& order = ValueTables();
  const auto place = [&order](std::int32_t table) { return std::find(order.begin(), order.end(), table) - order.begin(); };
  std::stable_sort(fit.begin(), fit.end(), [&](std::int32_t a, std::int32_t b) { return place(a) < place(b); });
  return fit;
}

CursorContext ContextAt(const ScriptDocument& document, const archive::SyntaxDescription& syntax,
                        Position position) {
  CursorContext context;
  const TextPositions& positions = document.positions();
  const int offset = positions.OffsetOf(position);
  const int lineStart = positions.OffsetOf(Position{positions.PositionOf(offset).line, 0});
  const std::string_view before =
      std::string_view(document.checkedText())
          .substr(static_cast<size_t>(lineStart), static_cast<size_t>(offset - lineStart));
  context.offset = offset;
  context.typedStart = offset;

  std::vector<script::Token> words;
  script::Tokenize(before, words);
  if (!words.empty() && !before.empty() && before.back() != ' ' && before.back() != '\t') {
    const script::Token& typed = words.back();
    if (typed.tokenClass != script::TokenClass::kUnclassified || typed.text.empty() ||
        !IsWordStart(typed.text[0])) {
      return context;  // inside a string, comment or constant
    }
    context.typedStart = lineStart + typed.sourceOffset;
    context.typed = before.substr(static_cast<size_t>(typed.sourceOffset));
    words.pop_back();
  }
  context.followable = ExpectedAfter(syntax, words, context.pending);
  return context;
}

}  // namespace lsp

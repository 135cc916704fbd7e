// The arguments still expected before the cursor.
#include "lsp/ArgumentsExpected.h"

#include "archive/SyntaxVocabulary.h"
#include "lsp/SyntaxWords.h"
#include "script/Lexer.h"

namespace lsp {

namespace {

// The shapes the checker gives the block keywords, for a description that
// does not list them.
const archive::SyntaxEntry* KeywordShape(const std::string& word) {
  static const std::vector<archive::SyntaxEntry> kShapes = [] {
    std::vector<archive::SyntaxEntry> shapes;
    for (auto [name, letters] : {std::pair{"doif", "c"},
                                 {"elif", "c"},
                                 {"untl", "c"},
                                 {"reps", "d"},
                                 {"enum", "ddd"},
                                 {"etch", "ddd"},
                                 {"esee", "ddd"},
                                 {"epas", "ddd"},
                                 {"econ", "a"},
                                 {"subr", "#"},
                                 {"scrp", "IIII"}}) {
      archive::SyntaxEntry entry;
      entry.name = name;
      entry.argumentTypes = letters;
      shapes.push_back(entry);
    }
    return shapes;
  }();
  for (const archive::SyntaxEntry& shape : kShapes) {
    if (shape.name == word) return &shape;
  }
  return nullptr;
}

void PushFront(std::deque<Expected>& pending, const archive::SyntaxEntry& entry,
               const archive::SyntaxEntry* space = nullptr) {
  for (int i = static_cast<int>(entry.argumentTypes.size()) - 1; i >= 0; --i) {
    pending.push_front({entry.argumentTypes[static_cast<size_t>(i)], &entry, i, space});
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
      const archive::SyntaxEntry* command = syntax.FindCommand(word.text);
      if (!command) command = KeywordShape(word.text);
      if (!command) return false;
      PushFront(pending, *command);
      continue;
    }
    const Expected expected = pending.front();
    // A condition runs to the end of the line; only the arguments of its
    // words come and go.
    if (expected.letter != 'c') pending.pop_front();
    if (expected.letter == '*') {
      if (const archive::SyntaxEntry* sub = syntax.FindInSubtable(word.text, *expected.owner))
        PushFront(pending, *sub, expected.owner);
      continue;
    }
    const std::vector<TableEntry> found = FindInTables(syntax, word.text, TablesFor(expected.letter));
    if (!found.empty()) PushFront(pending, *found.front().entry);
  }
  return true;
}

bool IsWordStart(char c) { return c != '"' && c != '[' && c != '\'' && c != '*'; }

}  // namespace

std::vector<std::int32_t> TablesFor(char letter) {
  switch (letter) {
    case 'v': return {archive::kVariableTable};
    case 'i':
    case 'f':
    case 'd': return {archive::kIntegerTable, archive::kFloatTable, archive::kVariableTable};
    case 's': return {archive::kStringTable, archive::kVariableTable};
    case 'a': return {archive::kAgentTable, archive::kVariableTable};
    case 'm':
    case 'c': return ValueTables();
    default: return {};
  }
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

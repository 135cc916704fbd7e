// textDocument/completion: the words that fit where the cursor stands.
#include <deque>
#include <set>

#include "archive/SyntaxListing.h"
#include "archive/SyntaxVocabulary.h"
#include "lsp/DocumentRequests.h"
#include "lsp/SyntaxWords.h"
#include "script/Lexer.h"

namespace lsp {

namespace {

// CompletionItemKind values.
constexpr int kItemFunction = 3;
constexpr int kItemVariable = 6;
constexpr int kItemKeyword = 14;

// An argument still to come: its letter and the word it belongs to.
struct Expected {
  char letter;
  const archive::SyntaxEntry* owner;
};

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

// The tables whose words fit an argument of type `letter`, as the checker
// accepts them; empty for arguments that take no word.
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

void PushFront(std::deque<Expected>& pending, const archive::SyntaxEntry& entry) {
  for (auto letter = entry.argumentTypes.rbegin(); letter != entry.argumentTypes.rend(); ++letter) {
    pending.push_front({*letter, &entry});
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
        PushFront(pending, *sub);
      continue;
    }
    const std::vector<TableEntry> found = FindInTables(syntax, word.text, TablesFor(expected.letter));
    if (!found.empty()) PushFront(pending, *found.front().entry);
  }
  return true;
}

class ItemList {
 public:
  ItemList(Json range) : range_(std::move(range)) {}

  void Add(const std::string& label, const archive::SyntaxEntry& entry, int kind) {
    if (!labels_.insert(label).second) return;
    const std::string arguments = archive::DescribeArguments(entry);
    Json item = {{"label", label},
                 {"kind", kind},
                 {"detail", arguments.empty() ? std::string("no arguments") : arguments},
                 {"filterText", label},
                 {"textEdit", {{"range", range_}, {"newText", label}}}};
    if (!entry.help.empty()) item["documentation"] = entry.help;
    items_.push_back(std::move(item));
  }

  // The words of `tables`; a namespace word becomes one item per word of
  // its subtable, both parts together ("dbg: outs").
  void AddWords(const archive::SyntaxDescription& syntax, const std::vector<std::int32_t>& tables,
                int plainKind) {
    for (std::int32_t table : tables) {
      if (table < 0 || static_cast<size_t>(table) >= syntax.tables.size()) continue;
      for (const archive::SyntaxEntry& entry : syntax.tables[static_cast<size_t>(table)]) {
        if (entry.name.empty()) continue;
        if (!IsNamespaceWord(entry)) {
          Add(entry.name, entry, KindOf(entry, plainKind));
          continue;
        }
        if (entry.subtable < 0 || static_cast<size_t>(entry.subtable) >= syntax.tables.size()) continue;
        for (const archive::SyntaxEntry& sub : syntax.tables[static_cast<size_t>(entry.subtable)]) {
          if (!sub.name.empty()) Add(entry.name + " " + sub.name, sub, KindOf(sub, plainKind));
        }
      }
    }
  }

  Json Result() { return Json{{"isIncomplete", false}, {"items", std::move(items_)}}; }

 private:
  static int KindOf(const archive::SyntaxEntry& entry, int plainKind) {
    if (plainKind == kItemKeyword) return plainKind;
    return entry.argumentTypes.empty() ? kItemVariable : kItemFunction;
  }

  Json range_;
  Json items_ = Json::array();
  std::set<std::string> labels_;
};

bool IsWordStart(char c) { return c != '"' && c != '[' && c != '\'' && c != '*'; }

}  // namespace

Json Completion(const ScriptDocument& document, const archive::SyntaxDescription& syntax, Position position) {
  const TextPositions& positions = document.positions();
  const int offset = positions.OffsetOf(position);
  const int lineStart = positions.OffsetOf(Position{positions.PositionOf(offset).line, 0});
  const std::string_view before =
      std::string_view(document.checkedText())
          .substr(static_cast<size_t>(lineStart), static_cast<size_t>(offset - lineStart));

  std::vector<script::Token> words;
  script::Tokenize(before, words);
  // The word being typed is replaced by the item.
  int typedStart = offset;
  if (!words.empty() && !before.empty() && before.back() != ' ' && before.back() != '\t') {
    const script::Token& typed = words.back();
    if (typed.tokenClass != script::TokenClass::kUnclassified || typed.text.empty() ||
        !IsWordStart(typed.text[0])) {
      return ItemList(Json()).Result();  // inside a string, comment or constant
    }
    typedStart = lineStart + typed.sourceOffset;
    words.pop_back();
  }

  ItemList items(RangeJson(positions, typedStart, offset));
  std::deque<Expected> pending;
  if (!ExpectedAfter(syntax, words, pending)) return items.Result();
  if (pending.empty()) {
    items.AddWords(syntax, {archive::kCommandTable}, kItemKeyword);
  } else if (pending.front().letter == '*') {
    const archive::SyntaxEntry& space = *pending.front().owner;
    items.AddWords(syntax, {space.subtable},
                   space.kind == archive::kCommandTable ? kItemKeyword : kItemFunction);
  } else {
    items.AddWords(syntax, TablesFor(pending.front().letter), kItemFunction);
  }
  return items.Result();
}

}  // namespace lsp

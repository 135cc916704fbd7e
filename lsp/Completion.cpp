// textDocument/completion: the words that fit where the cursor stands.
#include <algorithm>
#include <cctype>
#include <deque>
#include <string_view>
#include <unordered_set>

#include "archive/SyntaxListing.h"
#include "archive/SyntaxVocabulary.h"
#include "lsp/Completion.h"
#include "lsp/SyntaxWords.h"
#include "script/Lexer.h"

namespace lsp {

namespace {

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

// The candidates gathered before ranking; only the kept ones are described.
struct Candidate {
  std::string label;
  const archive::SyntaxEntry* entry;
  CompletionKind kind;
  int tableRank;  // the place of the word's table among those the argument takes
  bool typedPrefix;
};

bool StartsWithAnyCase(std::string_view label, std::string_view prefix) {
  if (label.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(label[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

class Candidates {
 public:
  explicit Candidates(std::string_view typed) : typed_(typed) {}

  // The words of `tables`; a namespace word becomes one item per word of
  // its subtable, both parts together ("dbg: outs").
  void AddWords(const archive::SyntaxDescription& syntax, const std::vector<std::int32_t>& tables,
                CompletionKind plainKind) {
    for (size_t rank = 0; rank < tables.size(); ++rank) {
      const std::int32_t table = tables[rank];
      if (table < 0 || static_cast<size_t>(table) >= syntax.tables.size()) continue;
      for (const archive::SyntaxEntry& entry : syntax.tables[static_cast<size_t>(table)]) {
        if (entry.name.empty()) continue;
        if (!IsNamespaceWord(entry)) {
          Add(entry.name, entry, plainKind, static_cast<int>(rank));
          continue;
        }
        if (entry.subtable < 0 || static_cast<size_t>(entry.subtable) >= syntax.tables.size()) continue;
        for (const archive::SyntaxEntry& sub : syntax.tables[static_cast<size_t>(entry.subtable)]) {
          if (!sub.name.empty()) Add(entry.name + " " + sub.name, sub, plainKind, static_cast<int>(rank));
        }
      }
    }
  }

  // The best `kMaxCompletionItems`, first of each label only.
  void RankInto(CompletionList& list) {
    std::stable_sort(all_.begin(), all_.end(), [](const Candidate& a, const Candidate& b) {
      if (a.typedPrefix != b.typedPrefix) return a.typedPrefix;
      return a.tableRank < b.tableRank;
    });
    std::unordered_set<std::string_view> seen;
    for (const Candidate& c : all_) {
      if (!seen.insert(c.label).second) continue;
      if (list.items.size() == kMaxCompletionItems) {
        list.incomplete = true;
        break;
      }
      const std::string arguments = archive::DescribeArguments(*c.entry);
      list.items.push_back(
          {c.label, c.kind, arguments.empty() ? std::string("no arguments") : arguments, c.entry->help});
    }
  }

 private:
  void Add(std::string label, const archive::SyntaxEntry& entry, CompletionKind plainKind, int rank) {
    const bool prefix = StartsWithAnyCase(label, typed_);
    const CompletionKind kind = plainKind == CompletionKind::kKeyword ? plainKind
                                : entry.argumentTypes.empty()         ? CompletionKind::kVariable
                                                                      : CompletionKind::kFunction;
    all_.push_back({std::move(label), &entry, kind, rank, prefix});
  }

  std::string_view typed_;
  std::vector<Candidate> all_;
};

bool IsWordStart(char c) { return c != '"' && c != '[' && c != '\'' && c != '*'; }

}  // namespace

CompletionList CompletionAt(const ScriptDocument& document, const archive::SyntaxDescription& syntax,
                            Position position) {
  CompletionList list;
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
      return list;  // inside a string, comment or constant
    }
    typedStart = lineStart + typed.sourceOffset;
    words.pop_back();
  }
  list.replaces = {positions.PositionOf(typedStart), positions.PositionOf(offset)};

  std::deque<Expected> pending;
  if (!ExpectedAfter(syntax, words, pending)) return list;
  Candidates candidates(before.substr(static_cast<size_t>(typedStart - lineStart)));
  if (pending.empty()) {
    candidates.AddWords(syntax, {archive::kCommandTable}, CompletionKind::kKeyword);
  } else if (pending.front().letter == '*') {
    const archive::SyntaxEntry& space = *pending.front().owner;
    candidates.AddWords(syntax, {space.subtable},
                        space.kind == archive::kCommandTable ? CompletionKind::kKeyword
                                                             : CompletionKind::kFunction);
  } else {
    candidates.AddWords(syntax, TablesFor(pending.front().letter), CompletionKind::kFunction);
  }
  candidates.RankInto(list);
  return list;
}

}  // namespace lsp

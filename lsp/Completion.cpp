// textDocument/completion: the words that fit where the cursor stands.
#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_set>

#include "archive/SyntaxListing.h"
#include "archive/SyntaxVocabulary.h"
#include "lsp/ArgumentsExpected.h"
#include "lsp/Completion.h"
#include "lsp/SyntaxWords.h"

namespace lsp {

namespace {

// The candidates gathered before ranking; only the kept ones are described.
struct Candidate {
  std::string label;
  const archive::SyntaxEntry* entry;
  CompletionKind kind;
  // A lower rank is a closer fit, since TablesByFit puts the best tables first.
  int tableRank;  // the place of the word's table among those the argument takes
  bool typedPrefix;
};

// The comparison ignores case, and an empty prefix matches every label.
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
        // A namespace word's subtable index is checked against the tables before use. The item is
        // labelled with both parts, and it is described by the sub-entry.
        if (entry.subtable < 0 || static_cast<size_t>(entry.subtable) >= syntax.tables.size()) continue;
        for (const archive::SyntaxEntry& sub : syntax.tables[static_cast<size_t>(entry.subtable)]) {
          if (!sub.name.empty()) Add(entry.name + " " + sub.name, sub, plainKind, static_cast<int>(rank));
        }
      }
    }
  }

  // The best `kMaxCompletionItems`, first of each label only.
  void RankInto(CompletionList& list) {
    // Candidates that begin with the typed text come first, then the ones with the lower table
    // rank. The stable sort keeps table and entry order on ties, and non-matching words are still
    // offered after the matching ones.
    std::stable_sort(all_.begin(), all_.end(), [](const Candidate& a, const Candidate& b) {
      if (a.typedPrefix != b.typedPrefix) return a.typedPrefix;
      return a.tableRank < b.tableRank;
    });
    std::unordered_set<std::string_view> seen;
    for (const Candidate& c : all_) {
      // Only the first copy of each label is kept after sorting. The string_view points into
      // `all_`, which does not change during this loop.
      if (!seen.insert(c.label).second) continue;
      // The check runs before the push. With N the maximum, the list is marked incomplete only
      // when an (N+1)th distinct label exists.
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
    // Keywords stay keywords. Other words become variables when they take no arguments and
    // functions otherwise.
    const CompletionKind kind = plainKind == CompletionKind::kKeyword ? plainKind
                                : entry.argumentTypes.empty()         ? CompletionKind::kVariable
                                                                      : CompletionKind::kFunction;
    all_.push_back({std::move(label), &entry, kind, rank, prefix});
  }

  std::string_view typed_;
  std::vector<Candidate> all_;
};

}  // namespace

CompletionList CompletionAt(const ScriptDocument& document, const archive::SyntaxDescription& syntax,
                            Position position) {
  CompletionList list;
  const CursorContext context = ContextAt(document, syntax, position);
  // When the line cannot be followed, the list is returned empty and `replaces` is left unset.
  if (!context.followable) return list;
  const TextPositions& positions = document.positions();
  // The range runs from the start of the word being typed to the cursor, and it is empty when no
  // word is being typed.
  list.replaces = {positions.PositionOf(context.typedStart), positions.PositionOf(context.offset)};
  const std::deque<Expected>& pending = context.pending;
  Candidates candidates(context.typed);
  if (pending.empty()) {
    candidates.AddWords(syntax, {archive::kCommandTable}, CompletionKind::kKeyword);
  } else if (pending.front().letter == '*') {
    const archive::SyntaxEntry& space = *pending.front().owner;
    candidates.AddWords(syntax, {space.subtable},
                        space.kind == archive::kCommandTable ? CompletionKind::kKeyword
                                                             : CompletionKind::kFunction);
  } else {
    candidates.AddWords(syntax, TablesByFit(pending.front().letter), CompletionKind::kFunction);
  }
  candidates.RankInto(list);
  return list;
}

}  // namespace lsp

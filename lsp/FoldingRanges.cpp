// Folding ranges: the blocks, by the depth the checker gives each line.
#include "lsp/FoldingRanges.h"

#include <algorithm>

namespace lsp {

std::vector<FoldingRange> FoldingRanges(const ScriptDocument& document) {
  const script::ScriptChecker& checker = document.checker();
  const script::TokenList tokens = checker.tokens();
  const TextPositions& positions = document.positions();
  std::vector<FoldingRange> ranges;
  const auto add = [&ranges](int start, int end) {
    if (end > start) ranges.push_back({start, end});
  };
  // A statement deeper than the one before opens a block at that one's
  // line; the next statement as shallow as the opener closes it (an "elif"
  // or "else" closes one block and opens the next).
  struct Opener {
    int line;
    int depth;
  };
  std::vector<Opener> open;
  int previousLine = -1;
  int previousDepth = 0;
  for (const script::StatementRecord& record : checker.statements()) {
    if (record.firstToken < 0 || record.indent < 0) continue;
    const script::Token first = tokens[static_cast<size_t>(record.firstToken)];
    if (script::IsLineBreak(first) || first.tokenClass == script::TokenClass::kComment) continue;
    const int line = positions.PositionOf(first.sourceOffset).line;
    if (previousLine >= 0 && record.indent > previousDepth) open.push_back({previousLine, previousDepth});
    while (!open.empty() && record.indent <= open.back().depth) {
      add(open.back().line, line - 1);
      open.pop_back();
    }
    previousLine = line;
    previousDepth = record.indent;
  }
  // Blocks left open fold to the end of the text.
  for (const Opener& opener : open) add(opener.line, positions.lineCount() - 1);
  std::sort(ranges.begin(), ranges.end(),
            [](const FoldingRange& a, const FoldingRange& b) { return a.startLine < b.startLine; });
  return ranges;
}

}  // namespace lsp

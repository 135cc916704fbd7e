/*
 * Lays the checker's statements out again as text. Records without a first token are skipped. A
 * statement that starts with a line break becomes an empty line; any other gets one tab per indent
 * level and its tokens joined by single blanks. Every written line ends with `lineEnd`.
 */
#include "script/PlainLayout.h"

#include <algorithm>

namespace script {

std::string FormatPlainText(const ScriptChecker& checker, const std::string& lineEnd) {
  std::string text;
  const TokenList tokens = checker.tokens();
  for (const StatementRecord& record : checker.statements()) {
    if (record.firstToken < 0) continue;  // a block left open at the end
    if (!IsLineBreak(tokens[record.firstToken])) {
      // A negative indent writes no tabs.
      text.append(static_cast<size_t>(std::max(record.indent, 0)), '\t');
      for (int i = record.firstToken; i <= record.lastToken; ++i) {
        if (i > record.firstToken) text.push_back(' ');
        text.append(tokens[i].text);
      }
    }
    text.append(lineEnd);
  }
  return text;
}

}  // namespace script

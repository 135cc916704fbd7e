#pragma once

// What the checker finds wrong in a text, in the forms the tests compare.

#include <string>
#include <string_view>
#include <vector>

#include "script/ScriptChecker.h"

namespace script::testing {

// Analyses `text` with `checker` and returns the messages of every failed
// statement and then of every block left open, in order; empty when the
// text is well formed.
inline std::vector<std::string> ErrorMessages(ScriptChecker& checker, std::string_view text) {
  checker.AnalyseText(text);
  std::vector<std::string> messages;
  for (int i : checker.errorStatements()) messages.push_back(checker.statements()[i].message);
  return messages;
}

// The same messages one a line, each ending in '\n'; "" when the text is
// well formed.
inline std::string ErrorLines(ScriptChecker& checker, std::string_view text) {
  std::string lines;
  for (const std::string& message : ErrorMessages(checker, text)) lines += message + "\n";
  return lines;
}

}  // namespace script::testing

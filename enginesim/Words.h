#pragma once

#include <span>
#include <string_view>

#include "enginesim/Program.h"

namespace enginesim {

// A command of the subset. `args` has one letter per argument:
//   'm' any r-value (its kind is checked when the command runs),
//   'v' a variable (va00-va99, ov00-ov99, mv00-mv99, game "name"),
//   'c' a condition (comparisons joined by and/or).
struct CommandWord {
  const char* name;  // lower case; namespaced commands as "dbg: tock"
  Op op;
  const char* args;
};

// A value word of the subset; `args` is the number of r-value arguments it
// takes. `result` names the kind it yields, for the README and error texts.
struct ValueWord {
  const char* name;
  Word word;
  int args;
  const char* result;
};

// Namespace words: a command that begins with one of them is named by it and
// the word after it ("dbg: tock", "mesg writ").
bool IsNamespace(std::string_view lowerWord);

// Lookups by lower-case name; null when the subset has no such word. The
// returned entries are static.
const CommandWord* FindCommand(std::string_view lowerName);
const ValueWord* FindValueWord(std::string_view lowerName);

// Every word of the subset, for documentation and tests.
std::span<const CommandWord> AllCommands();
std::span<const ValueWord> AllValueWords();

}  // namespace enginesim

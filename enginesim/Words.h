#pragma once

#include <span>
#include <string_view>

#include "enginesim/Program.h"

namespace enginesim {

// Argument letters, as the game's syntax description writes them (its
// vesk.syntax must give every word here the same letters):
//   'i' integer, 'f' float, 'd' any number, 's' string, 'a' agent: an
//       r-value whose kind is checked when the word runs ("outv" also
//       prints an agent's id),
//   'v' a variable (va00-va99, ov00-ov99, mv00-mv99, game "name"),
//   'c' a condition (comparisons joined by and/or).

// A command of the subset, with one letter per argument in `args`.
struct CommandWord {
  const char* name;  // lower case; namespaced commands as "dbg: tock"
  Op op;
  const char* args;
};

// A value word of the subset, with one letter per r-value argument in
// `args`. `result` names the kind it yields ("integer", "float", "string",
// "agent", or "variable" for a word that can also be assigned).
struct ValueWord {
  const char* name;
  Word word;
  const char* args;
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

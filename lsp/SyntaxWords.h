#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "archive/SyntaxDescription.h"

// Lookups in a syntax description shared by hover and completion.
namespace lsp {

// A word of a table, with the number of the table it was found in.
struct TableEntry {
  std::int32_t table = 0;
  const archive::SyntaxEntry* entry = nullptr;
};

// True for a namespace word: its arguments start a word of its subtable.
bool IsNamespaceWord(const archive::SyntaxEntry& entry);

// The first entry named `word` in each of `tables` that has one, in the
// order of `tables`.
std::vector<TableEntry> FindInTables(const archive::SyntaxDescription& syntax, const std::string& word,
                                     const std::vector<std::int32_t>& tables);

// The namespace word named `word` among commands (at a statement start) or
// value words (elsewhere); null when there is none.
const archive::SyntaxEntry* FindNamespaceWord(const archive::SyntaxDescription& syntax,
                                              const std::string& word, bool statementStart);

// The tables of plain value words: integer, float, string, agent, variable.
const std::vector<std::int32_t>& ValueTables();

// The entry a statement-start word is read with, as the checker reads it:
// a block or script keyword (ScriptGrammar.h, lower case only) with the
// arguments the checker gives it, named and described by the description's
// entry of the same name where it has one; else the command table's entry.
// `letters` is set to the argument letters the checker reads after the
// word. Null for a word that is neither.
const archive::SyntaxEntry* StatementWord(const archive::SyntaxDescription& syntax, const std::string& word,
                                          std::string_view& letters);

// An entry made from a keyword's rule alone (its name and argument
// letters), for a description that does not list the keyword; null for
// any word that is no keyword.
const archive::SyntaxEntry* KeywordEntry(const std::string& word);

// What a word of `table` yields: "command", "integer", ... "agent".
const char* ResultWord(std::int32_t table);

}  // namespace lsp

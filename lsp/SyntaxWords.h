#pragma once

#include <string>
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

// What a word of `table` yields: "command", "integer", ... "agent".
const char* ResultWord(std::int32_t table);

}  // namespace lsp

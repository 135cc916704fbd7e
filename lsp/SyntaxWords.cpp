#include "lsp/SyntaxWords.h"

#include "archive/SyntaxVocabulary.h"

namespace lsp {

bool IsNamespaceWord(const SyntaxEntry& entry) {
  return entry.argumentTypes.find('*') != std::string::npos;
}

std::vector<TableEntry> FindInTables(const SyntaxDescription& syntax, const std::string& word,
                                     const std::vector<std::int32_t>& tables) {
  std::vector<TableEntry> found;
  for (std::int32_t table : tables) {
    if (const SyntaxEntry* entry = syntax.Find(word, table)) found.push_back({table, entry});
  }
  return found;
}

const SyntaxEntry* FindNamespaceWord(const SyntaxDescription& syntax, const std::string& word,
                                     bool statementStart) {
  static const std::vector<std::int32_t> kCommands = {kCommandTable};
  for (const TableEntry& found : FindInTables(syntax, word, statementStart ? kCommands : ValueTables())) {
    if (IsNamespaceWord(*found.entry)) return found.entry;
  }
  return nullptr;
}

const std::vector<std::int32_t>& ValueTables() {
  static const std::vector<std::int32_t> kTables = {kIntegerTable, kFloatTable, kStringTable, kAgentTable,
                                                    kVariableTable};
  return kTables;
}

const char* ResultWord(std::int32_t table) {
  // The result types are in the order of tables 0 to 5, whose words name them.
  const SyntaxResultType type = SyntaxTableResultType(table);
  if (type == SyntaxResultType::kUnknown) return "unknown";
  return SyntaxTableWord(static_cast<std::int32_t>(type));
}

}  // namespace lsp

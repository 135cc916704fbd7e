#include "lsp/SyntaxWords.h"

#include "archive/SyntaxVocabulary.h"

namespace lsp {

bool IsNamespaceWord(const archive::SyntaxEntry& entry) {
  return entry.argumentTypes.find('*') != std::string::npos;
}

std::vector<TableEntry> FindInTables(const archive::SyntaxDescription& syntax, const std::string& word,
                                     const std::vector<std::int32_t>& tables) {
  std::vector<TableEntry> found;
  for (std::int32_t table : tables) {
    if (const archive::SyntaxEntry* entry = syntax.Find(word, table)) found.push_back({table, entry});
  }
  return found;
}

const archive::SyntaxEntry* FindNamespaceWord(const archive::SyntaxDescription& syntax,
                                              const std::string& word, bool statementStart) {
  static const std::vector<std::int32_t> kCommands = {archive::kCommandTable};
  for (const TableEntry& found : FindInTables(syntax, word, statementStart ? kCommands : ValueTables())) {
    if (IsNamespaceWord(*found.entry)) return found.entry;
  }
  return nullptr;
}

const std::vector<std::int32_t>& ValueTables() {
  static const std::vector<std::int32_t> kTables = {archive::kIntegerTable, archive::kFloatTable,
                                                    archive::kStringTable, archive::kAgentTable,
                                                    archive::kVariableTable};
  return kTables;
}

const char* ResultWord(std::int32_t table) {
  // The result types are in the order of tables 0 to 5, whose words name them.
  const archive::SyntaxResultType type = archive::SyntaxTableResultType(table);
  if (type == archive::SyntaxResultType::kUnknown) return "unknown";
  return archive::SyntaxTableWord(static_cast<std::int32_t>(type));
}

}  // namespace lsp

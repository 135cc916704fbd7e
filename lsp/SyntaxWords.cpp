/*
 * Looks up words in a syntax description for hover and completion. It finds entries by name across
 * a chosen list of tables, and picks out namespace words by a '*' in their argument letters. It
 * also resolves a statement-start word the way the checker does: first as a script keyword from
 * script::KeywordRules, otherwise as a command. Keyword entries are built once into a static
 * vector, so pointers returned from it stay valid for the rest of the program.
 */
#include "lsp/SyntaxWords.h"

#include "archive/SyntaxVocabulary.h"
#include "script/ScriptGrammar.h"
#include "script/Token.h"

namespace lsp {

// Only a '*' anywhere in the argument letters marks a namespace word; its position in the letters
// is not checked.
bool IsNamespaceWord(const archive::SyntaxEntry& entry) {
  return entry.argumentTypes.find('*') != std::string::npos;
}

std::vector<TableEntry> FindInTables(const archive::SyntaxDescription& syntax, const std::string& word,
                                     const std::vector<std::int32_t>& tables) {
  std::vector<TableEntry> found;
  // Tables with no match add nothing, so the result can be shorter than `tables` or empty, but it
  // keeps their order.
  for (std::int32_t table : tables) {
    if (const archive::SyntaxEntry* entry = syntax.Find(word, table)) found.push_back({table, entry});
  }
  return found;
}

const archive::SyntaxEntry* FindNamespaceWord(const archive::SyntaxDescription& syntax,
                                              const std::string& word, bool statementStart) {
  static const std::vector<std::int32_t> kCommands = {archive::kCommandTable};
  // At a statement start only the command table is searched; elsewhere the five value tables are
  // searched in order, and the first entry that is a namespace word wins.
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

const archive::SyntaxEntry* KeywordEntry(const std::string& word) {
  // Built on the first call and never changed afterwards, so the pointers handed out stay valid.
  // Only the name and argument letters are filled in.
  static const std::vector<archive::SyntaxEntry> kEntries = [] {
    std::vector<archive::SyntaxEntry> entries;
    for (const script::KeywordRule& rule : script::KeywordRules()) {
      archive::SyntaxEntry entry;
      entry.name = rule.word;
      entry.argumentTypes = rule.arguments;
      entries.push_back(entry);
    }
    return entries;
  }();
  // Linear search; if two rules share a word, the first one wins.
  for (const archive::SyntaxEntry& entry : kEntries) {
    if (entry.name == word) return &entry;
  }
  return nullptr;
}

const archive::SyntaxEntry* StatementWord(const archive::SyntaxDescription& syntax, const std::string& word,
                                          std::string_view& letters) {
  // Keywords are tried first, so the rule's argument letters are used even when the description
  // lists a command of the same name; that command's entry is only used for the name and help.
  if (const script::KeywordRule* rule = script::KeywordRuleOf(script::FourCharCode(word))) {
    letters = rule->arguments;
    if (const archive::SyntaxEntry* listed = syntax.FindCommand(word)) return listed;
    return KeywordEntry(word);
  }
  // For a word that is neither a keyword nor a command, null is returned and `letters` is left as
  // the caller passed it.
  const archive::SyntaxEntry* command = syntax.FindCommand(word);
  if (command) letters = command->argumentTypes;
  return command;
}

const char* ResultWord(std::int32_t table) {
  // The result types are in the order of tables 0 to 5, whose words name them.
  const archive::SyntaxResultType type = archive::SyntaxTableResultType(table);
  // Any table that has no known result type gives "unknown" rather than a table word.
  if (type == archive::SyntaxResultType::kUnknown) return "unknown";
  return archive::SyntaxTableWord(static_cast<std::int32_t>(type));
}

}  // namespace lsp

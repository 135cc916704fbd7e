// The checker and completion read one grammar (script/ScriptGrammar.h):
// over every word of the sample game's syntax, completion offers a word
// exactly where the checker accepts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "archive/SyntaxVocabulary.h"
#include "lsp/Completion.h"
#include "lsp/ScriptDocument.h"
#include "script/ScriptGrammar.h"
#include "testsupport/Programs.h"

namespace {

using archive::SyntaxDescription;
using archive::SyntaxEntry;

const SyntaxDescription& Sample() {
  static const SyntaxDescription syntax = [] {
    SyntaxDescription loaded;
    if (!loaded.Load(testsupport::SampleSyntaxPath())) loaded.tables.clear();
    return loaded;
  }();
  return syntax;
}

const std::vector<SyntaxEntry>& Table(std::int32_t table) {
  static const std::vector<SyntaxEntry> kNone;
  const SyntaxDescription& syntax = Sample();
  return table >= 0 && static_cast<size_t>(table) < syntax.tables.size() ? syntax.tables[static_cast<size_t>(table)]
                                                                         : kNone;
}

// The first word of `table` that takes no argument.
std::string PlainWord(std::int32_t table) {
  for (const SyntaxEntry& entry : Table(table)) {
    if (entry.argumentTypes.empty()) return entry.name;
  }
  return "";
}

// Text the checker takes for an argument of type `letter`, with a space
// before it ("" for a letter that takes nothing).
std::string Filler(char letter, const SyntaxEntry* owner);

std::string FillersOf(std::string_view letters, const SyntaxEntry* owner) {
  std::string text;
  for (const char letter : letters) text += Filler(letter, owner);
  return text;
}

std::string Filler(char letter, const SyntaxEntry* owner) {
  switch (letter) {
    case 'v': return " " + PlainWord(archive::kVariableTable);
    case 'i':
    case 'f':
    case 'd':
    case 'm':
    case 'I': return " 1";
    case 's':
    case 'S': return " \"t\"";
    case 'a': return " " + PlainWord(archive::kAgentTable);
    case 'b': return " [1]";
    case '#': return " lab";
    case 'c': return " 1 = 1";
    case '*': {
      const std::vector<SyntaxEntry>& words = Table(owner->subtable);
      if (words.empty()) return "";
      return " " + words.front().name + FillersOf(words.front().argumentTypes, &words.front());
    }
    default: return "";
  }
}

// The right side of a comparison whose left is a word of `table`.
std::string RightSide(std::int32_t table) {
  switch (archive::SyntaxTableResultType(table)) {
    case archive::SyntaxResultType::kString: return " \"t\"";
    case archive::SyntaxResultType::kAgent: return " " + PlainWord(archive::kAgentTable);
    default: return " 1";
  }
}

// True when the statement on the last line of `text` is checked without error.
bool LastStatementChecks(const std::string& text) {
  lsp::ScriptDocument document(Sample());
  document.Analyse(text, 1);
  const script::StatementList statements = document.checker().statements();
  for (size_t i = statements.size(); i-- > 0;) {
    const script::StatementRecord record = statements[i];
    if (record.firstToken < 0) continue;  // a block left open at the end
    const script::Token first = document.checker().tokens()[static_cast<size_t>(record.firstToken)];
    if (script::IsLineBreak(first)) continue;
    return record.result == script::ParseResult::kSuccess;
  }
  return false;
}

// The labels completion offers at the end of `text`.
std::vector<std::string> Offered(const std::string& text) {
  lsp::ScriptDocument document(Sample());
  document.Analyse(text, 1);
  const lsp::CompletionList list = lsp::CompletionAt(document, Sample(), document.positions().End());
  std::vector<std::string> labels;
  for (const lsp::CompletionItem& item : list.items) labels.push_back(item.label);
  return labels;
}

bool Has(const std::vector<std::string>& labels, const std::string& label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The line that opens a block that `closer` closes ("doif 1 = 1" for
// "endi"), and a line break; "" for a word that closes nothing.
std::string OpenerFor(const std::string& word) {
  const script::KeywordRule* rule = script::KeywordRuleOf(script::FourCharCode(word));
  if (rule == nullptr || !rule->closes || rule->script == script::ScriptRole::kEndsScript) return "";
  for (const script::KeywordRule& opener : script::KeywordRules()) {
    if (opener.closes || opener.opens == script::kNoBlock) continue;
    if (script::BlockAccepts(opener.opens, script::FourCharCode(word)))
      return std::string(opener.word) + FillersOf(opener.arguments, nullptr) + "\r\n";
  }
  return "";
}

class GrammarAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Sample().tables.empty()) GTEST_SKIP() << "the sample syntax " << testsupport::SampleSyntaxPath() << " is not built";
  }
};

// At the start of a statement: every command (both parts of a namespace
// command) is offered, and the checker takes it with its arguments.
TEST_F(GrammarAgreement, EveryCommandIsOfferedAndChecked) {
  int words = 0;
  for (const SyntaxEntry& command : Table(archive::kCommandTable)) {
    const std::string opener = OpenerFor(command.name);
    std::vector<std::pair<std::string, std::string>> forms;  // label, its arguments
    if (command.argumentTypes.find('*') == std::string::npos) {
      // A keyword's arguments are the checker's own, whatever the table says.
      const script::KeywordRule* rule = script::KeywordRuleOf(script::FourCharCode(command.name));
      forms.emplace_back(command.name, FillersOf(rule ? rule->arguments : command.argumentTypes, &command));
    } else {
      for (const SyntaxEntry& sub : Table(command.subtable))
        forms.emplace_back(command.name + " " + sub.name, FillersOf(sub.argumentTypes, &sub));
    }
    for (const auto& [label, arguments] : forms) {
      ++words;
      const std::string typed = label.substr(0, label.find(' '));
      EXPECT_TRUE(Has(Offered(opener + typed), label)) << label << " is not offered after \"" << opener << "\"";
      EXPECT_TRUE(LastStatementChecks(opener + label + arguments)) << opener << label << arguments;
    }
  }
  EXPECT_GT(words, 0);
}

// In an argument of each type the sample's commands take: a value word is
// offered exactly when the checker takes it there.
TEST_F(GrammarAgreement, EveryValueWordIsOfferedWhereTheCheckerTakesIt) {
  const std::int32_t kValueTables[] = {archive::kIntegerTable, archive::kFloatTable, archive::kStringTable,
                                       archive::kAgentTable, archive::kVariableTable};
  // For each letter, a command whose first argument has it.
  int hosts = 0;
  for (const char letter : std::string("vifdsamc")) {
    const SyntaxEntry* host = nullptr;
    for (const SyntaxEntry& command : Table(archive::kCommandTable)) {
      const script::KeywordRule* rule = script::KeywordRuleOf(script::FourCharCode(command.name));
      const std::string letters = rule ? rule->arguments : command.argumentTypes;
      if (!letters.empty() && letters[0] == letter && (!rule || !rule->closes)) {
        host = &command;
        break;
      }
    }
    if (host == nullptr) continue;
    ++hosts;
    const script::KeywordRule* hostRule = script::KeywordRuleOf(script::FourCharCode(host->name));
    const std::string hostLetters = hostRule ? hostRule->arguments : host->argumentTypes;
    for (const std::int32_t table : kValueTables) {
      for (const SyntaxEntry& word : Table(table)) {
        // Accepted with the arguments of any of its value entries.
        bool accepted = false;
        for (const std::int32_t other : kValueTables) {
          const SyntaxEntry* entry = Sample().Find(word.name, other);
          if (entry == nullptr) continue;
          std::string statement = host->name + " " + word.name + FillersOf(entry->argumentTypes, entry);
          statement += letter == 'c' ? " =" + RightSide(other) : FillersOf(hostLetters.substr(1), host);
          accepted = accepted || LastStatementChecks(statement);
        }
        const bool offered = Has(Offered(host->name + " " + word.name), word.name);
        EXPECT_EQ(offered, accepted) << "'" << word.name << "' (" << archive::SyntaxTableWord(table)
                                     << ") in an argument of type '" << letter << "' of " << host->name;
      }
    }
  }
  EXPECT_GT(hosts, 4);
}

}  // namespace

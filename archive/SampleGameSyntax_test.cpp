// Checks the sample game's vesk.syntax, as the build writes it, against
// the VESK texts that the debugger sends to the engine, and against the
// sample engine (enginesim/) that runs them: the debugger checks every text
// it shows or sends with vesk.syntax, so the two must know the same words
// with the same arguments.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "archive/SyntaxDescription.h"
#include "archive/SyntaxVocabulary.h"
#include "enginesim/Compiler.h"
#include "enginesim/SampleWorld.h"
#include "enginesim/SimEngine.h"
#include "enginesim/SimTexts.h"
#include "enginesim/Words.h"

namespace {

// Every text the debugger sends, with sample numbers where it inserts ids
// and classifiers.
const char* const kDebuggerTexts[] = {
    "outv paws",
    "doif paws = 1 dbg: play else dbg: paws endi",
    "doif tack eq null outv -1 else targ tack outv unid endi",
    "doif trck eq null outv 0 else outv 1 endi",
    "dbg: tock",
    "dbg: tack agnt 1234",
    "dbg: tack null",
    "dbg: play",
    "dbg: paws",
    "dbg: flsh",
    "dbg: cpro",
    "dbg: prof",
    "dbg: poll",
    "enum 2 13 5000 kill targ next",
    "kill agnt 1234",
    "targ agnt 1234 cmrt 0",
    "doif trck eq null trck agnt 1234 0 0 2 0 else trck null 0 0 0 0 endi",
    "outs sorc 2 13 5000 9",
    "enum 0 0 0 outv fmly outs \" \" outv gnus outs \" \" outv spcs outs \" \" outv unid outs \"\\n\" next ",
    "targ agnt 1234 doif targ = null outv 0 else outv 1 outs \" \" outv codf outs \" \" outv codg outs \" \" "
    "outv cods outs \" \" outv code outs \" \" outv codp outs \" \" endi",
    "doif hots eq null stop endi targ hots outv unid",
    "targ agnt 1234 outv fmly outs \" \" outv gnus outs \" \" outv spcs",
    "dbg: play targ agnt 1234 dbg: tack targ",
    "doif agnt 1234 <> null seta va00 null seta va01 null enum 2 13 5000 doif unid = 1234 seta va01 va00 endi "
    "seta va00 targ next doif va01 eq null seta va01 va00 endi targ va01 else rtar 2 13 5000 endi outv unid",
};

// Words that take no lookup: operators, numbers and strings.
bool IsPlainToken(const std::string& token) {
  static const std::set<std::string> operators = {"=", "<", ">", "eq", "ne", "<>", "gt",
                                                  "lt", "ge", ">=", "le", "<=", "and", "or"};
  if (operators.count(token) || token[0] == '"') return true;
  char* end = nullptr;
  std::strtod(token.c_str(), &end);
  return *end == '\0';
}

std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text[i] == '"') {
      std::size_t close = text.find('"', i + 1);
      tokens.push_back(text.substr(i, close + 1 - i));
      i = close + 1;
    } else {
      std::size_t end = text.find(' ', i);
      if (end == std::string::npos) end = text.size();
      tokens.push_back(text.substr(i, end - i));
      i = end;
    }
  }
  return tokens;
}

// A small statement checker that reads VESK the way the debugger's checker
// does, from the syntax description alone: each statement is a command
// whose argument letters say what follows ('*' a word of the namespace
// word's table, 'c' a condition, 'v' a variable, 'i' 'f' 'd' a number,
// 's' a string, 'a' an agent, 'm' anything, 'I' 'S' constants, '#' a
// label); a value word used as an argument brings its own arguments.
// Block keywords are checked by their entries' letters, which give the
// shapes the debugger's checker knows them by.
class TableChecker {
 public:
  TableChecker(const SyntaxDescription& syntax, const std::string& text) : syntax_(syntax) { Tokenize(text); }

  // Empty when every statement is well formed, otherwise what went wrong.
  std::string Check() {
    while (pos_ < tokens_.size()) {
      const Token& t = tokens_[pos_++];
      if (t.kind == Kind::LineBreak || t.kind == Kind::Comment) continue;  // statements of their own
      if (!Arguments(syntax_.FindCommand(t.text), "Command expected")) return failure_;
    }
    return "";
  }

 private:
  enum class Kind { Word, String, ByteString, LineBreak, Comment };
  enum class Type { Decimal, String, Agent, Variable };
  struct Token {
    Kind kind;
    std::string text;
  };

  void Tokenize(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
      char c = text[i];
      std::size_t end = i + 1;
      if (c == ' ' || c == '\t') {
        ++i;
        continue;
      }
      if (c == '\r') {  // a line ends with CR LF; a lone LF is part of a word
        if (end < text.size()) ++end;
        tokens_.push_back({Kind::LineBreak, ""});
      } else if (c == '*') {  // a comment, up to the line's end
        end = text.find('\r', i);
        if (end == std::string::npos) end = text.size();
        tokens_.push_back({Kind::Comment, text.substr(i, end - i)});
      } else if (c == '"' || c == '[') {
        // A string, up to a quote after an even number of backslashes, or a
        // byte string up to ']'; one that the line's end cuts off is neither.
        char close = c == '"' ? '"' : ']';
        std::size_t slashes = 0;
        while (end < text.size() && text[end] != '\r' && !(text[end] == close && slashes % 2 == 0)) {
          slashes = text[end] == '\\' && c == '"' ? slashes + 1 : 0;
          ++end;
        }
        Kind kind = end == text.size() || text[end] != close ? Kind::Word : c == '"' ? Kind::String : Kind::ByteString;
        if (kind != Kind::Word) ++end;
        tokens_.push_back({kind, text.substr(i, end - i)});
      } else {
        end = text.find_first_of(" \t\r", i);
        if (end == std::string::npos) end = text.size();
        tokens_.push_back({Kind::Word, text.substr(i, end - i)});
      }
      i = end;
    }
  }

  static bool IsNumber(const Token& t) {
    static const std::regex number(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?|%[01]{1,32}|'\\?.')");
    return t.kind == Kind::Word && std::regex_match(t.text, number);
  }
  static bool IsRelation(const std::string& w) {
    static const std::set<std::string> relations = {"=",  "<",  ">",  "eq", "ne", "<>",
                                                    "gt", "lt", "ge", ">=", "le", "<="};
    return relations.count(w) > 0;
  }

  bool Fail(const std::string& message) {
    failure_ = message;
    if (pos_ > 0 && pos_ <= tokens_.size()) failure_ += " at \"" + tokens_[pos_ - 1].text + "\"";
    return false;
  }
  const Token* Take() { return pos_ < tokens_.size() ? &tokens_[pos_++] : nullptr; }

  // The arguments that `entry` (the word just taken) wants.
  bool Arguments(const SyntaxEntry* entry, const char* message) {
    if (entry == nullptr) return Fail(message);
    for (char letter : entry->argumentTypes) {
      if (letter == '*') {  // a word of the namespace's table, then its own arguments
        const Token* t = Take();
        if (t == nullptr) return Fail(message);
        return Arguments(syntax_.FindInSubtable(t->text, *entry), message);
      }
      if (!Argument(letter)) return false;
    }
    return true;
  }

  // One argument of the kind `letter` names.
  bool Argument(char letter) {
    Type type;
    const Token* t = nullptr;
    switch (letter) {
      case 'v': return Value({kVariableTable}, "Variable expected", type);
      case 'i':
      case 'f':
      case 'd': return Decimal();
      case 's': return StringValue();
      case 'a': return Value({kAgentTable, kVariableTable}, "Agent r-value expected", type);
      case 'm': return Any(type);
      case 'c': return Condition();
      case 'I': return ((t = Take()) && IsNumber(*t)) || Fail("Decimal constant expected");
      case 'S': return ((t = Take()) && t->kind == Kind::String) || Fail("String constant expected");
      case 'b': return ((t = Take()) && t->kind == Kind::ByteString) || Fail("Byte string expected");
      case '#':
        return ((t = Take()) && std::isalpha(static_cast<unsigned char>(t->text[0]))) || Fail("Label expected");
      default: return true;  // '-' and any other letter take nothing
    }
  }

  // A four-letter word of the first of `tables` that holds it, with its arguments.
  bool Value(std::initializer_list<std::int32_t> tables, const char* message, Type& type) {
    const Token* t = Take();
    if (t == nullptr || t->kind != Kind::Word || t->text.size() != 4) return Fail(message);
    for (std::int32_t table : tables) {
      if (const SyntaxEntry* entry = syntax_.Find(t->text, table)) {
        type = table == kVariableTable ? Type::Variable
               : table == kStringTable ? Type::String
               : table == kAgentTable  ? Type::Agent
                                       : Type::Decimal;
        return Arguments(entry, message);
      }
    }
    return Fail(message);
  }
  bool Decimal() {
    if (pos_ < tokens_.size() && IsNumber(tokens_[pos_])) return ++pos_, true;
    Type type;
    return Value({kVariableTable, kFloatTable, kIntegerTable}, "Decimal r-value expected", type);
  }
  bool StringValue() {
    if (pos_ < tokens_.size() && tokens_[pos_].kind == Kind::String) return ++pos_, true;
    Type type;
    return Value({kVariableTable, kStringTable}, "String r-value expected", type);
  }
  bool Any(Type& type) {
    if (pos_ < tokens_.size() && IsNumber(tokens_[pos_])) return type = Type::Decimal, ++pos_, true;
    if (pos_ < tokens_.size() && tokens_[pos_].kind == Kind::String) return type = Type::String, ++pos_, true;
    return Value({kFloatTable, kIntegerTable, kStringTable, kAgentTable, kVariableTable}, "R-value expected", type);
  }
  bool Condition() {
    for (;;) {
      Type left, right;
      if (!Any(left)) return false;
      const Token* op = Take();
      if (op == nullptr || !IsRelation(op->text)) return Fail("Relational operator expected");
      bool ok = left == Type::Decimal  ? Decimal()
                : left == Type::String ? StringValue()
                : left == Type::Agent  ? Value({kAgentTable, kVariableTable}, "Agent r-value expected", right)
                                       : Any(right);
      if (!ok) return false;
      const Token* next = Take();
      if (next == nullptr) return true;
      if (next->text == "and" || next->text == "or") continue;
      --pos_;
      if (next->kind == Kind::LineBreak || syntax_.FindCommand(next->text) != nullptr) return true;
      ++pos_;
      return Fail("Logical operator expected");
    }
  }

  const SyntaxDescription& syntax_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  std::string failure_;
};

// The table of value words that yield `result` ("integer", ...).
std::int32_t ValueTable(const std::string& result) {
  if (result == "integer") return kIntegerTable;
  if (result == "float") return kFloatTable;
  if (result == "string") return kStringTable;
  if (result == "agent") return kAgentTable;
  return kVariableTable;
}

class SampleGameSyntaxTest : public testing::Test {
 protected:
  void SetUp() override {
    // The build's game folder, unless the environment names another one.
    const char* game = std::getenv("ZOETRIANS_GAME_DIR");
    if (game == nullptr) game = ZOETRIANS_SAMPLE_GAME_DIR;
    std::string error;
    ASSERT_TRUE(syntax_.Load(std::string(game) + "/vesk.syntax", error)) << error;
  }
  SyntaxDescription syntax_;
};

TEST_F(SampleGameSyntaxTest, KnowsEveryWordOfTheDebuggersTexts) {
  for (const char* text : kDebuggerTexts) {
    const SyntaxEntry* namespaceWord = nullptr;
    for (const std::string& token : Tokens(text)) {
      if (namespaceWord != nullptr) {
        EXPECT_NE(syntax_.FindInSubtable(token, *namespaceWord), nullptr) << token << " in: " << text;
        namespaceWord = nullptr;
        continue;
      }
      if (IsPlainToken(token)) continue;
      const SyntaxEntry* command = syntax_.FindCommand(token);
      if (command != nullptr && command->argumentTypes == "*") namespaceWord = command;
      bool found = false;
      for (std::int32_t table = kCommandTable; table <= kAgentTable; ++table) {
        found = found || syntax_.Find(token, table) != nullptr;
      }
      EXPECT_TRUE(found) << token << " in: " << text;
    }
  }
}

TEST_F(SampleGameSyntaxTest, HoldsTheBlockKeywordsAndTheCommonWords) {
  for (const char* keyword : {"scrp", "endm", "reps", "repe", "subr", "retn", "doif", "elif", "else", "endi", "loop",
                              "untl", "ever", "enum", "etch", "esee", "epas", "next", "econ", "iscr", "rscr"}) {
    EXPECT_NE(syntax_.FindCommand(keyword), nullptr) << keyword;
  }
  for (const char* command : {"outv", "outs", "targ", "seta", "setv", "sets", "addv", "subv", "mulv", "divv"}) {
    EXPECT_NE(syntax_.FindCommand(command), nullptr) << command;
  }
  EXPECT_NE(syntax_.FindVariable("va00"), nullptr);
  EXPECT_NE(syntax_.FindVariable("VA99"), nullptr);
  EXPECT_NE(syntax_.FindVariable("ov00"), nullptr);
  EXPECT_NE(syntax_.FindVariable("ov99"), nullptr);
  EXPECT_NE(syntax_.FindFloatRValue("posx"), nullptr);
  EXPECT_NE(syntax_.FindFloatRValue("posy"), nullptr);
  EXPECT_EQ(syntax_.FindCommand("dbg:")->subtable, kDebugTable);
}

TEST_F(SampleGameSyntaxTest, DebuggersTextsPassTheCheckerAndCompileInTheSampleEngine) {
  for (const char* text : kDebuggerTexts) {
    EXPECT_EQ(TableChecker(syntax_, text).Check(), "") << text;
    enginesim::Program program;
    std::string error;
    EXPECT_TRUE(enginesim::Compile(text, program, error)) << text << ": " << error;
  }
}

TEST_F(SampleGameSyntaxTest, CheckerRefusesMisshapenStatements) {
  // The checker above must be able to fail, or the tests that use it prove nothing.
  for (const char* text : {"outs 1", "setv 5 1", "kill 5", "mesg wrot targ 1", "dbg: tack", "trck targ 0 0",
                           "doif \"a\" = 1 endi", "doif 1 = 1 * a remark\r\nendi", "outv [1 2", "outs \"open",
                           "posx", "outv unknownword"}) {
    EXPECT_NE(TableChecker(syntax_, text).Check(), "") << text;
  }
}

// Every word the sample engine runs is in vesk.syntax, in the table of its
// kind, with the same argument letters.
TEST_F(SampleGameSyntaxTest, HoldsEveryWordOfTheSampleEngine) {
  for (const enginesim::CommandWord& word : enginesim::AllCommands()) {
    std::string name = word.name;
    const SyntaxEntry* entry = nullptr;
    if (std::size_t blank = name.find(' '); blank != std::string::npos) {
      const SyntaxEntry* space = syntax_.FindCommand(name.substr(0, blank));
      ASSERT_NE(space, nullptr) << name;
      EXPECT_EQ(space->argumentTypes, "*") << name;
      entry = syntax_.FindInSubtable(name.substr(blank + 1), *space);
    } else {
      entry = syntax_.FindCommand(name);
    }
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->argumentTypes, word.args) << name;
  }
  for (const enginesim::ValueWord& word : enginesim::AllValueWords()) {
    const SyntaxEntry* entry = syntax_.Find(word.name, ValueTable(word.result));
    ASSERT_NE(entry, nullptr) << word.name << " (" << word.result << ")";
    EXPECT_EQ(entry->argumentTypes, word.args) << word.name;
  }
  // The numbered variables are the interpreter's by their names' pattern.
  for (const char* prefix : {"va", "ov", "mv"}) {
    for (int i = 0; i < 100; ++i) {
      std::string name = prefix + std::string(i < 10 ? "0" : "") + std::to_string(i);
      EXPECT_NE(syntax_.FindVariable(name), nullptr) << name;
      enginesim::Program program;
      std::string error;
      EXPECT_TRUE(enginesim::Compile("setv " + name + " 1", program, error)) << name << ": " << error;
    }
  }
}

// And vesk.syntax holds no word that the sample engine would not run, apart
// from the words that begin and end scripts and subroutines: the debugger
// shows every script between "scrp" and "endm", and knows them all by itself.
TEST_F(SampleGameSyntaxTest, HoldsNoWordTheSampleEngineLacks) {
  const std::set<std::string> structure = {"scrp", "endm", "iscr", "rscr", "subr", "retn"};
  for (const SyntaxEntry& entry : syntax_.tables[kCommandTable]) {
    if (structure.count(entry.name)) continue;
    if (entry.argumentTypes == "*") {
      ASSERT_TRUE(entry.subtable >= 0 && static_cast<std::size_t>(entry.subtable) < syntax_.tables.size())
          << entry.name;
      for (const SyntaxEntry& sub : syntax_.tables[static_cast<std::size_t>(entry.subtable)]) {
        EXPECT_NE(enginesim::FindCommand(entry.name + " " + sub.name), nullptr) << entry.name << " " << sub.name;
      }
    } else {
      EXPECT_NE(enginesim::FindCommand(entry.name), nullptr) << entry.name;
    }
  }
  for (std::int32_t table : {kIntegerTable, kFloatTable, kStringTable, kAgentTable, kVariableTable}) {
    for (const SyntaxEntry& entry : syntax_.tables[static_cast<std::size_t>(table)]) {
      const enginesim::ValueWord* word = enginesim::FindValueWord(entry.name);
      if (word != nullptr) {
        EXPECT_EQ(ValueTable(word->result), table) << entry.name;
        continue;
      }
      enginesim::Program program;
      std::string error;
      EXPECT_TRUE(table == kVariableTable && enginesim::Compile("setv " + entry.name + " 1", program, error))
          << entry.name << ": " << error;
    }
  }
}

// The scripts of the sample world, as "outs sorc" hands them to the
// debugger and it shows them (between "scrp" and "endm"), pass the checker.
TEST_F(SampleGameSyntaxTest, SampleWorldScriptsPassTheChecker) {
  std::istringstream world(enginesim::kSampleWorld);
  enginesim::SimEngine engine;
  int scripts = 0;
  for (std::string line; std::getline(world, line);) {
    if (line.rfind("script ", 0) != 0) continue;
    std::string key = line.substr(7);
    enginesim::EngineReply source = engine.HandleRequest("execute\nouts sorc " + key);
    ASSERT_EQ(source.status, 0u) << key << ": " << source.text;
    // The debugger's lexer ends a line only at CR (with the LF after it).
    bool crlf = true;
    for (std::size_t lf = source.text.find('\n'); lf != std::string::npos; lf = source.text.find('\n', lf + 1)) {
      crlf = crlf && lf > 0 && source.text[lf - 1] == '\r';
    }
    EXPECT_TRUE(crlf) << key << ": every line must end with CR LF";
    std::string shown = "scrp " + key + "\r\n" + source.text + "\r\nendm\r\n";
    EXPECT_EQ(TableChecker(syntax_, shown).Check(), "") << shown;
    ++scripts;
  }
  EXPECT_GT(scripts, 0);
}

}  // namespace

// Checks the sample game's vesk.syntax, as the build writes it, against
// the VESK texts that the debugger sends to the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "archive/SyntaxDescription.h"
#include "archive/SyntaxVocabulary.h"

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

}  // namespace

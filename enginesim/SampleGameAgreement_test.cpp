// The sample game's vesk.syntax, as the build writes it from
// sample-game.syntax.txt, and the sample engine agree: the debugger checks
// every text it shows or sends with vesk.syntax and the engine runs it, so
// the two must know the same words with the same argument letters; the
// table holds the words every VESK script leans on; the debugger's own texts
// compile in the engine, and the sample world's scripts, as the debugger
// shows them, pass the debugger's checker.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <sstream>
#include <string>

#include "archive/SyntaxDescription.h"
#include "archive/SyntaxVocabulary.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/WatchTexts.h"
#include "enginesim/Compiler.h"
#include "enginesim/SampleWorld.h"
#include "enginesim/SimEngine.h"
#include "enginesim/Words.h"
#include "script/ScriptChecker.h"
#include "script/testing/CheckerErrors.h"
#include "testsupport/Programs.h"

namespace {

// The table of value words that yield `result` ("integer", ...).
std::int32_t ValueTable(const std::string& result) {
  if (result == "integer") return archive::kIntegerTable;
  if (result == "float") return archive::kFloatTable;
  if (result == "string") return archive::kStringTable;
  if (result == "agent") return archive::kAgentTable;
  return archive::kVariableTable;
}

class SampleGameAgreementTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(syntax_.Load(testsupport::SampleSyntaxPath(), error)) << error;
  }

  // The messages of every failed statement and open block of `text`, one
  // a line; empty when the checker finds `text` well formed.
  std::string CheckerErrors(const std::string& text) {
    script::ScriptChecker checker(syntax_);
    return script::testing::ErrorLines(checker, text);
  }

  archive::SyntaxDescription syntax_;
};

// The words every VESK script leans on, whether or not the sample engine runs
// them: the block keywords the checker knows the shapes of, the common
// commands and the variables.
TEST_F(SampleGameAgreementTest, SyntaxHoldsTheBlockKeywordsAndTheCommonWords) {
  for (const char* keyword :
       {"scrp", "endm", "reps", "repe", "subr", "retn", "doif", "elif", "else", "endi", "loop",
        "untl", "ever", "enum", "etch", "esee", "epas", "next", "econ", "iscr", "rscr"}) {
    EXPECT_NE(syntax_.FindCommand(keyword), nullptr) << keyword;
  }
  for (const char* command :
       {"outv", "outs", "targ", "seta", "setv", "sets", "addv", "subv", "mulv", "divv"}) {
    EXPECT_NE(syntax_.FindCommand(command), nullptr) << command;
  }
  EXPECT_NE(syntax_.FindVariable("va00"), nullptr);
  EXPECT_NE(syntax_.FindVariable("VA99"), nullptr);
  EXPECT_NE(syntax_.FindVariable("ov00"), nullptr);
  EXPECT_NE(syntax_.FindVariable("ov99"), nullptr);
  EXPECT_NE(syntax_.FindFloatRValue("posx"), nullptr);
  EXPECT_NE(syntax_.FindFloatRValue("posy"), nullptr);
  const archive::SyntaxEntry* debug = syntax_.FindCommand("dbg:");
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->subtable, archive::kDebugTable);
}

// Every word the sample engine runs is in vesk.syntax, in the table of its
// kind, with the same argument letters.
TEST_F(SampleGameAgreementTest, SyntaxHoldsEveryWordOfTheSampleEngine) {
  for (const enginesim::CommandWord& word : enginesim::AllCommands()) {
    std::string name = word.name;
    const archive::SyntaxEntry* entry = nullptr;
    if (std::size_t blank = name.find(' '); blank != std::string::npos) {
      const archive::SyntaxEntry* space = syntax_.FindCommand(name.substr(0, blank));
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
    const archive::SyntaxEntry* entry = syntax_.Find(word.name, ValueTable(word.result));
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
TEST_F(SampleGameAgreementTest, SyntaxHoldsNoWordTheSampleEngineLacks) {
  const std::set<std::string> structure = {"scrp", "endm", "iscr", "rscr", "subr", "retn"};
  for (const archive::SyntaxEntry& entry : syntax_.tables[archive::kCommandTable]) {
    if (structure.count(entry.name)) continue;
    if (entry.argumentTypes == "*") {
      ASSERT_TRUE(entry.subtable >= 0 && static_cast<std::size_t>(entry.subtable) < syntax_.tables.size())
          << entry.name;
      for (const archive::SyntaxEntry& sub : syntax_.tables[static_cast<std::size_t>(entry.subtable)]) {
        EXPECT_NE(enginesim::FindCommand(entry.name + " " + sub.name), nullptr)
            << entry.name << " " << sub.name;
      }
    } else {
      EXPECT_NE(enginesim::FindCommand(entry.name), nullptr) << entry.name;
    }
  }
  for (std::int32_t table : {archive::kIntegerTable, archive::kFloatTable, archive::kStringTable,
                             archive::kAgentTable, archive::kVariableTable}) {
    for (const archive::SyntaxEntry& entry : syntax_.tables[static_cast<std::size_t>(table)]) {
      const enginesim::ValueWord* word = enginesim::FindValueWord(entry.name);
      if (word != nullptr) {
        EXPECT_EQ(ValueTable(word->result), table) << entry.name;
        continue;
      }
      enginesim::Program program;
      std::string error;
      EXPECT_TRUE(table == archive::kVariableTable &&
                  enginesim::Compile("setv " + entry.name + " 1", program, error))
          << entry.name << ": " << error;
    }
  }
}

// Every text the debugger sends, as its own functions build them (the main
// window, tree and monitor, the watch windows and the runner's script fetch,
// with sample numbers), passes the debugger's checker against the sample
// vesk.syntax and compiles in the sample engine.
TEST_F(SampleGameAgreementTest, DebuggersTextsPassTheCheckerAndCompileInTheSampleEngine) {
  using namespace debugger;
  const AgentKey key{2, 13, 5000, 1234};
  const std::string texts[] = {
      // Main window, agent tree and monitor.
      PollPausedText(),
      PollFollowedText(),
      IsTrackingText(),
      PauseToggleText(),
      StepText(-1),
      StepText(1234),
      DrivePauseText(),
      DrivePlayText(),
      StopFollowingText(),
      FlushInputText(),
      KillText(key),
      KillText({2, 13, 5000, -1}),
      KillText({2, -1, -1, -1}),
      CameraText(1234),
      TrackText(1234),
      TrackText(-1),
      StartProfileText(),
      FinishProfileText(),
      EnumAgentsText(),
      PollText(),
      // Watch windows: source of the global, hot-spot and agent targets, a
      // row of the hot-spot target, double-click, follow and cycle.
      SourceQueryText(""),
      SourceQueryText(kHotspotTarget),
      SourceQueryText(AgentTarget(1234)),
      RowText(kHotspotTarget, "outv unid"),
      ClassifierQuery(1234),
      FollowText(-1, key, AgentTarget(1234)),
      FollowText(1234, key, AgentTarget(1234)),
      CycleClassifierText(key),
      // The runner's script fetch (engine::CommandRunner::FetchScriptSource).
      "outs sorc 2 13 5000 9",
  };
  script::ScriptChecker checker(syntax_);
  for (const std::string& text : texts) {
    enginesim::Program program;
    std::string error;
    EXPECT_TRUE(enginesim::Compile(text, program, error)) << text << ": " << error;
    EXPECT_EQ(script::testing::ErrorLines(checker, text), "") << text;
  }
}

// The sample table is strict enough to refuse misshapen statements, each
// for its own reason: words with arguments of the wrong kind or missing,
// unknown words, and text the debugger's lexer leaves unclosed.
TEST_F(SampleGameAgreementTest, CheckerRefusesMisshapenStatements) {
  struct Case {
    const char* text;
    const char* firstError;  // how the first error message begins
  };
  for (const Case& c : std::initializer_list<Case>{
           {"outs 1", "String r-value expected"},
           {"setv 5 1", "Variable expected"},
           {"kill 5", "Agent r-value expected"},
           {"mesg wrot targ 1", "Command expected"},
           {"dbg: tack", "Agent r-value expected"},
           {"trck targ 0 0", "Decimal r-value expected"},
           {"doif \"a\" = 1 endi", "String r-value expected"},
           {"doif 1 = 1 * a remark\r\nendi", "Logical operator expected"},
           {"outv [1 2", "Decimal r-value expected"},
           {"outs \"open", "String r-value expected"},
           {"posx", "Command expected"},
           {"outv unknownword", "Decimal r-value expected"},
       }) {
    EXPECT_EQ(CheckerErrors(c.text).rfind(c.firstError, 0), 0u) << c.text << ": " << CheckerErrors(c.text);
  }
}

// The scripts of the sample world, as "outs sorc" hands them to the
// debugger and it shows them ("scrp F G S E " + source + " endm"), pass
// the checker.
TEST_F(SampleGameAgreementTest, SampleWorldScriptsPassTheChecker) {
  std::istringstream world(enginesim::kSampleWorld);
  enginesim::SimEngine engine;
  int scripts = 0;
  for (std::string line; std::getline(world, line);) {
    if (line.rfind("script ", 0) != 0) continue;
    std::string key = line.substr(7);
    enginesim::SimReply source = engine.HandleRequest("execute\nouts sorc " + key);
    ASSERT_EQ(source.status, 0u) << key << ": " << source.text;
    // The debugger's lexer ends a line only at CR (with the LF after it).
    bool crlf = true;
    for (std::size_t lf = source.text.find('\n'); lf != std::string::npos;
         lf = source.text.find('\n', lf + 1)) {
      crlf = crlf && lf > 0 && source.text[lf - 1] == '\r';
    }
    EXPECT_TRUE(crlf) << key << ": every line must end with CR LF";
    std::string shown = "scrp " + key + " " + source.text + " endm";
    EXPECT_EQ(CheckerErrors(shown), "") << shown;
    ++scripts;
  }
  EXPECT_GT(scripts, 0);
}

}  // namespace

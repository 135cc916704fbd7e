// Every VESK text the debugger sends to the engine, with sample numbers
// filled in, checks without error against the sample game's syntax file.

#include <gtest/gtest.h>

#include <string>

#include "archive/SampleGameSyntaxPath.h"
#include "archive/SyntaxDescription.h"
#include "script/DebuggerTexts.h"
#include "script/ScriptChecker.h"

namespace script {

namespace {

TEST(DebuggerTexts, AllCheckCleanAgainstTheSampleGameSyntax) {
  archive::SyntaxDescription syntax;
  ASSERT_TRUE(syntax.Load(archive::testing::SampleGameSyntaxPath())) << archive::testing::SampleGameSyntaxPath();
  ScriptChecker checker(syntax);
  for (const std::string& text : script_test::kDebuggerTexts) {
    checker.AnalyseText(text);
    std::string messages;
    for (int i : checker.errorStatements()) messages += checker.statements()[i].message + "\n";
    EXPECT_EQ(messages, "") << text;
  }
}

}  // namespace

}  // namespace script

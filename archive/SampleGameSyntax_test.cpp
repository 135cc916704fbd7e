// Checks the sample game's vesk.syntax, as the build writes it, for the
// words every VESK script leans on: the block keywords the checker knows
// the shapes of, the common commands and the variables. Its agreement with
// the sample engine, and the texts the debugger sends, are checked in
// enginesim/SampleGameAgreement_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/Programs.h"
#include "archive/SyntaxDescription.h"
#include "archive/SyntaxVocabulary.h"

namespace archive {

namespace {

class SampleGameSyntaxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(syntax_.Load(testsupport::SampleSyntaxPath(), error)) << error;
  }
  SyntaxDescription syntax_;
};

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

}  // namespace archive

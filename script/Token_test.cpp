/*
 * Tests the token classifiers: IsNumber on binary, quoted-character and decimal literals,
 * IsRelationalOperator and IsLogicalOperator on lower-case spellings only, and IsKeyword on
 * four-character codes made by FourCharCode. Each test turns plain strings into tokens through
 * Word and checks them against a table of cases.
 */
#include "script/Token.h"

#include <gtest/gtest.h>

namespace script {

namespace {

// Builds a token whose length matches its text, as the lexer would give it.
Token Word(const char* text) {
  Token t;
  t.text = text;
  t.length = static_cast<int>(t.text.size());
  return t;
}

TEST(Token, IsNumberAcceptsBinaryCharacterAndDecimalConstants) {
  struct Case {
    const char* text;
    bool number;
  } cases[] = {
      {"%1", true},
      {"%01010101010101010101010101010101", true},    // 32 digits
      {"%010101010101010101010101010101010", false},  // 33 digits
      {"%", false},
      {"%102", false},
      {"%2", false},
      {"'a'", true},
      {"'\\n'", true},
      {"'ab'", false},
      {"'a", false},
      {"''", false},
      {"0", true},
      {"-12", true},
      {"+3.5", true},
      {".5", true},
      {"5.", true},
      {"1e10", true},
      {"2.5E-3", true},
      {"1e", false},
      {"-", false},
      {".", false},
      {"12x", false},
      {"0x1A", false},
      {"inf", false},
      {"", false},
  };
  // Streaming the text names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(IsNumber(Word(c.text)), c.number) << c.text;
}

TEST(Token, OperatorsAreRecognisedInLowerCaseOnly) {
  for (const char* op : {"=", "<", ">", "eq", "ne", "<>", "gt", "lt", "ge", ">=", "le", "<="})
    EXPECT_TRUE(IsRelationalOperator(Word(op))) << op;
  for (const char* op : {"EQ", "==", "!=", "=>", "and"}) EXPECT_FALSE(IsRelationalOperator(Word(op))) << op;
  EXPECT_TRUE(IsLogicalOperator(Word("and")));
  EXPECT_TRUE(IsLogicalOperator(Word("or")));
  EXPECT_FALSE(IsLogicalOperator(Word("AND")));
  EXPECT_FALSE(IsLogicalOperator(Word("eq")));
}

TEST(Token, KeywordsAreTheLowerCaseBlockWords) {
  const char* keywords[] = {"scrp", "endm", "reps", "repe", "subr", "retn", "doif", "elif", "else", "endi",
                            "loop", "untl", "ever", "enum", "etch", "esee", "epas", "next", "econ"};
  for (const char* k : keywords) EXPECT_TRUE(IsKeyword(FourCharCode(k))) << k;
  EXPECT_FALSE(IsKeyword(FourCharCode("DOIF")));
  EXPECT_FALSE(IsKeyword(FourCharCode("iscr")));
  EXPECT_FALSE(IsKeyword(0));
  // FourCharCode packs the bytes first-highest, so 's' (0x73) lands in the top byte; a text that
  // is not four characters long gives 0, which IsKeyword rejects.
  EXPECT_EQ(FourCharCode("scrp"), 0x73637270u);
  EXPECT_EQ(FourCharCode("abc"), 0u);
}

}  // namespace

}  // namespace script

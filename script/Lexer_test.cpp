/*
 * Tests Tokenize through a fresh vector per call. The tests cover word splitting and codes, the
 * end rules of strings, byte strings, character literals and comments, line-break tokens and their
 * offsets, a lone or final CR, very long tokens, and empty or blank input.
 */
#include "script/Lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace script {

namespace {

// Starting from an empty vector makes indices and offsets those of this source alone.
std::vector<Token> Lex(std::string_view source) {
  std::vector<Token> tokens;
  Tokenize(source, tokens);
  return tokens;
}

std::vector<std::string> Texts(const std::vector<Token>& tokens) {
  std::vector<std::string> texts;
  for (const Token& t : tokens) texts.push_back(t.text);
  return texts;
}

TEST(Lexer, ScriptHeadGivesFiveWordsWithCodesOnlyForFourLetterWords) {
  auto tokens = Lex("scrp 2 13 5000 9");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[0].code, 0x73637270u);
  EXPECT_EQ(tokens[3].text, "5000");
  EXPECT_EQ(tokens[3].code, FourCharCode("5000"));  // four characters: still a code
  for (size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(tokens[i].tokenClass, TokenClass::kUnclassified);
    if (i != 3) {
      EXPECT_EQ(tokens[i].code, 0u);
    }
  }
  // Offsets are 0, 5, 7, 10 and 15: each word's length plus one blank after it, so "9" starts at
  // 4+1+1+1+2+1+4+1 = 15.
  EXPECT_EQ(tokens[4].sourceOffset, 15);
  for (const Token& t : tokens) {
    EXPECT_EQ(t.length, static_cast<int>(t.text.size()));
    // Tokenize never sets richTextPosition, so this checks the value every Token starts with.
    EXPECT_EQ(t.richTextPosition, -1);
  }
}

TEST(Lexer, StringsEndAtAQuoteAfterAnEvenNumberOfBackslashes) {
  // Each case fixes only the first token's text and class; later tokens are not checked.
  struct Case {
    const char* source;
    const char* first;
    int tokenClass;
  } cases[] = {
      {R"("a\"b" x)", R"("a\"b")", TokenClass::kStringLiteral},
      {R"("a\\" x")", R"("a\\")", TokenClass::kStringLiteral},
      {R"("\\\"" y)", R"("\\\"")", TokenClass::kStringLiteral},
      {R"("" z)", R"("")", TokenClass::kStringLiteral},
      {"\"open\\\" on\r\nnext", "\"open\\\" on", TokenClass::kUnclassified},
      {"\"open", "\"open", TokenClass::kUnclassified},
      {"[1 2 3] x", "[1 2 3]", TokenClass::kByteString},
      {"[1 2\r\n3]", "[1 2", TokenClass::kUnclassified},
      {"'a' b", "'a'", TokenClass::kUnclassified},
      {"'ab\r\n'", "'ab", TokenClass::kUnclassified},
      {"* remark [\"'\r\nx", "* remark [\"'", TokenClass::kComment},
      {"ab\"c*d[ e", "ab\"c*d[", TokenClass::kUnclassified},
  };
  for (const Case& c : cases) {
    auto tokens = Lex(c.source);
    ASSERT_FALSE(tokens.empty()) << c.source;
    EXPECT_EQ(tokens[0].text, c.first) << c.source;
    EXPECT_EQ(tokens[0].tokenClass, c.tokenClass) << c.source;
  }
}

TEST(Lexer, LineBreaksCommentsAndBlankLinesAreTokensOfTheirOwn) {
  // The unclosed string "x runs to the CR and stays Unclassified; blanks before targ are dropped.
  auto tokens = Lex("outs \"x\r\n\r\n  targ norm * remark \\ {\r\n");
  EXPECT_EQ(Texts(tokens), (std::vector<std::string>{"outs", "\"x", "\r\n", "\r\n", "targ", "norm",
                                                     "* remark \\ {", "\r\n"}));
  EXPECT_EQ(tokens[1].tokenClass, TokenClass::kUnclassified);
  EXPECT_EQ(tokens[2].tokenClass, TokenClass::kLineBreak);
  // CR at 7 with its LF at 8, then CR at 9 with LF at 10, then two blanks, so targ starts at 13.
  EXPECT_EQ(tokens[2].sourceOffset, 7);
  EXPECT_EQ(tokens[3].sourceOffset, 9);
  EXPECT_EQ(tokens[4].sourceOffset, 13);
  EXPECT_EQ(tokens[6].tokenClass, TokenClass::kComment);
  EXPECT_EQ(tokens[7].length, 2);
}

// A CR that ends the text ends it; a CR without LF is a line break that
// swallows nothing after it.
TEST(Lexer, CarriageReturnWithoutLineFeed) {
  // A CR that ends the text still yields a line break with the text CR LF.
  auto last = Lex("stop\r");
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].tokenClass, TokenClass::kLineBreak);
  EXPECT_EQ(last[1].text, "\r\n");

  auto lone = Lex("stop\rwait 1");
  EXPECT_EQ(Texts(lone), (std::vector<std::string>{"stop", "\r\n", "wait", "1"}));
  // The lone CR at 4 takes only itself, so wait starts at 5.
  EXPECT_EQ(lone[2].sourceOffset, 5);
}

// Tokens are not cut: a 5000-character word or string stays whole.
TEST(Lexer, LongTokensStayWhole) {
  std::string word(5000, 'x');
  std::string text = "\"" + std::string(600, 'y') + "\"";
  auto tokens = Lex(word + " " + text + " outv");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].text, word);
  EXPECT_EQ(tokens[0].length, 5000);
  EXPECT_EQ(tokens[1].text, text);
  EXPECT_EQ(tokens[1].tokenClass, TokenClass::kStringLiteral);
  // 5000 for the word, 1 blank, 600 letters plus two quotes, 1 blank: outv starts at 5604.
  EXPECT_EQ(tokens[2].sourceOffset, 5000 + 1 + 602 + 1);
}

TEST(Lexer, EmptyAndBlankTextsGiveNoTokens) {
  EXPECT_TRUE(Lex("").empty());
  EXPECT_TRUE(Lex(" \t  ").empty());
}

}  // namespace

}  // namespace script

#include "lsp/TextEdits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lsp::Position;

TEST(TextEditsTest, PositionsBecomeOffsetsOfTheClientsText) {
  // "é" is two bytes and one unit, the emoji four bytes and two units.
  const std::string text = "ab\r\nc\xC3\xA9\xF0\x9F\x98\x80z\rq\n\nlast";
  struct Case {
    Position at;
    size_t offset;
  };
  const Case cases[] = {
      {{0, 0}, 0},   {{0, 2}, 2},   {{0, 9}, 2},    // past the line's end: its end
      {{1, 0}, 4},   {{1, 1}, 5},   {{1, 2}, 7},   {{1, 3}, 7},  // inside the emoji: its start
      {{1, 4}, 11},  {{1, 5}, 12},  {{2, 0}, 13},  {{3, 0}, 15}, {{4, 0}, 16},
      {{4, 4}, 20},  {{5, 0}, 20},  {{99, 3}, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lsp::OffsetInText(text, c.at), c.offset) << c.at.line << ":" << c.at.character;
  }
}

TEST(TextEditsTest, EditsReplaceTheirRange) {
  struct Case {
    lsp::TextRange range;
    const char* newText;
    const char* result;
  };
  const Case cases[] = {
      {{{0, 1}, {0, 2}}, "X", "aXc\ndef\n"},
      {{{0, 3}, {1, 0}}, "", "abcdef\n"},           // a line end removed
      {{{1, 3}, {1, 3}}, "\r\nnew", "abc\ndef\r\nnew\n"},
      {{{2, 0}, {2, 0}}, "tail", "abc\ndef\ntail"},  // at the very end
      {{{0, 0}, {9, 0}}, "", ""},
  };
  for (const Case& c : cases) {
    std::string text = "abc\ndef\n";
    EXPECT_TRUE(lsp::ApplyEdit(text, c.range, c.newText));
    EXPECT_EQ(text, c.result);
  }
  std::string text = "abc";
  EXPECT_FALSE(lsp::ApplyEdit(text, {{0, 2}, {0, 1}}, "x"));
  EXPECT_EQ(text, "abc");
}

}  // namespace

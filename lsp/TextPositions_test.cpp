#include "lsp/TextPositions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lsp::Position;
using lsp::TextPositions;

// "é" is two bytes and one UTF-16 unit; "😀" four bytes and two units.
TEST(TextPositionsTest, OffsetsBecomeLinesAndUtf16Characters) {
  const std::string text = "ab\r\n\xC3\xA9x\r\r\n\xF0\x9F\x98\x80y\r\n";
  const TextPositions positions(text);
  struct Case {
    int offset;
    Position position;
  };
  const Case cases[] = {
      // clang-format off
      {0, {0, 0}},  {2, {0, 2}},  {4, {1, 0}},  {6, {1, 1}},   {7, {1, 2}},
      {8, {2, 0}},  {10, {3, 0}}, {14, {3, 2}}, {15, {3, 3}},  {17, {4, 0}},
      {99, {4, 0}},  // past the end: the end
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(positions.PositionOf(c.offset), c.position) << "offset " << c.offset;
  }
  EXPECT_EQ(positions.End(), (Position{4, 0}));
  EXPECT_EQ(positions.lineCount(), 5);
  EXPECT_EQ(positions.Line(1), "\xC3\xA9x");
  EXPECT_EQ(positions.Line(2), "");
}

TEST(TextPositionsTest, PositionsBecomeOffsets) {
  const std::string text = "ab\r\n\xC3\xA9x\r\n\xF0\x9F\x98\x80y";
  const TextPositions positions(text);
  struct Case {
    Position position;
    int offset;
  };
  const Case cases[] = {
      // clang-format off
      {{0, 0}, 0},  {{0, 2}, 2},  {{0, 9}, 2},    // past the line's end: its end
      {{1, 1}, 6},  {{1, 2}, 7},  {{2, 0}, 9},
      {{2, 1}, 9},                                // inside a surrogate pair: its start
      {{2, 2}, 13}, {{2, 3}, 14}, {{7, 0}, 14},   // past the last line: the end
      {{-1, -4}, 0},
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(positions.OffsetOf(c.position), c.offset)
        << "line " << c.position.line << " character " << c.position.character;
  }
}

TEST(TextPositionsTest, Utf16LengthCountsCodeUnits) {
  EXPECT_EQ(lsp::Utf16Length(""), 0);
  EXPECT_EQ(lsp::Utf16Length("abc"), 3);
  EXPECT_EQ(lsp::Utf16Length("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4);  // é € 😀
}

}  // namespace

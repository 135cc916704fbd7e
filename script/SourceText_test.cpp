#include "script/SourceText.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using script::SourceText;

// The checked text made one byte at a time: a CR before every LF that
// does not follow a CR.
std::string CheckedByteByByte(const std::string& text) {
  std::string checked;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) checked += '\r';
    checked += text[i];
  }
  return checked;
}

// Where each byte of the checked text stands in the file, counted one byte
// of the file at a time; an inserted CR stands where its LF does, and one
// more entry is the end of the file.
std::vector<std::pair<int, int>> LocationsByteByByte(const std::string& text) {
  std::vector<std::pair<int, int>> locations;
  int line = 1;
  int column = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' && (i == 0 || text[i - 1] != '\r')) locations.emplace_back(line, column);
    locations.emplace_back(line, column);
    const bool lineEnds = c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    if (lineEnds) {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  locations.emplace_back(line, column);
  return locations;
}

// Line ends of every kind (LF, CR LF, lone CR), side by side and at every
// place in an eight-byte word, give the checked text and the file's lines
// and columns.
TEST(SourceTextTest, LineEndsAnywhereAreFoundAndMapped) {
  std::mt19937 random(7);
  const char pieces[] = {'a', 'b', ' ', '\r', '\n'};
  for (int round = 0; round < 600; ++round) {
    std::string text;
    const size_t length = random() % 40;
    for (size_t i = 0; i < length; ++i) text += pieces[random() % (round % 4 == 0 ? 3 : 5)];
    const SourceText source(text);
    ASSERT_EQ(source.checkedText(), CheckedByteByByte(text)) << round;
    const std::vector<std::pair<int, int>> expected = LocationsByteByByte(text);
    ASSERT_EQ(expected.size(), source.checkedText().size() + 1);
    for (size_t offset = 0; offset < expected.size(); ++offset) {
      const SourceText::Location at = source.LocationOf(static_cast<int>(offset));
      EXPECT_EQ(std::make_pair(at.line, at.column), expected[offset]) << round << " at " << offset;
    }
  }
}

// Texts of several marks' length: line ends of every kind on both sides
// of a mark, a CR LF cut by one, and a line longer than the spacing.
TEST(SourceTextTest, LocationsPastTheFirstMarkAreMapped) {
  constexpr size_t kSpacing = SourceText::kMarkSpacing;
  std::mt19937 random(11);
  const std::string pieces[] = {"ab", "x ", "\r\n", "\n", "\r", "\n\n", "\r\r\n"};
  struct Case {
    const char* name;
    std::string text;
  };
  std::vector<Case> cases;
  for (int round = 0; round < 3; ++round) {
    std::string text;
    while (text.size() < 3 * kSpacing + 100) text += pieces[random() % std::size(pieces)];
    cases.push_back({"short lines", text});
  }
  std::string longLine(3 * kSpacing, 'a');
  longLine[kSpacing / 2] = '\n';
  longLine += "\nb";
  cases.push_back({"a line longer than the spacing", longLine});
  // A line end whose CR is just before a mark, at it, or just after it.
  for (const size_t cut : {kSpacing - 1, kSpacing, 2 * kSpacing - 1, 2 * kSpacing + 1}) {
    for (const std::string end : {"\r\n", "\n", "\r"}) {
      std::string text(cut, 'y');
      text += end + "zz\n";
      cases.push_back({"a line end at a mark", text});
    }
  }
  for (const Case& c : cases) {
    const SourceText source(c.text);
    ASSERT_EQ(source.checkedText(), CheckedByteByByte(c.text)) << c.name;
    const std::vector<std::pair<int, int>> expected = LocationsByteByByte(c.text);
    for (size_t offset = expected.size(); offset-- > 0;) {
      const SourceText::Location at = source.LocationOf(static_cast<int>(offset));
      ASSERT_EQ(std::make_pair(at.line, at.column), expected[offset]) << c.name << " at " << offset;
    }
    const SourceText::Location past = source.LocationOf(static_cast<int>(expected.size()) + 5);
    EXPECT_EQ(std::make_pair(past.line, past.column), expected.back()) << c.name;
  }
}

TEST(SourceTextTest, FindLineBreakFindsTheFirstCrOrLf) {
  for (size_t size = 0; size < 20; ++size) {
    for (size_t at = 0; at <= size; ++at) {
      for (char mark : {'\r', '\n'}) {
        std::string text(size, 'x');
        if (at < size) text[at] = mark;
        for (size_t from = 0; from <= size; ++from) {
          const size_t expected = from <= at ? at : size;
          EXPECT_EQ(script::FindLineBreak(text, from), expected) << size << " " << at << " " << from;
        }
      }
    }
  }
}

}  // namespace

#include "script/HugeRegion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/ChunkedArray.h"
#include "script/GrowingText.h"
#include "script/Lexer.h"
#include "script/RichText.h"
#include "script/ScriptChecker.h"
#include "script/testing/TestSyntax.h"

namespace script {

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(HugeRegionTest, RoomIsAlignedZeroedAndGivenBack) {
  const std::size_t before = HugeRegionBytes();
  {
    HugeRegion region(3 * kMiB);
    ASSERT_NE(region.data(), nullptr);
    EXPECT_EQ(region.size(), 4 * kMiB);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(region.data()) % HugeRegion::kAlignment, 0u);
    EXPECT_EQ(region.data()[0], 0);
    EXPECT_EQ(region.data()[region.size() - 1], 0);
    region.data()[region.size() - 1] = 7;
    EXPECT_EQ(HugeRegionBytes(), before + 4 * kMiB);

    HugeRegion moved(std::move(region));
    EXPECT_EQ(region.data(), nullptr);
    EXPECT_EQ(moved.data()[moved.size() - 1], 7);
    EXPECT_EQ(HugeRegionBytes(), before + 4 * kMiB);
  }
  EXPECT_EQ(HugeRegionBytes(), before);
  EXPECT_EQ(HugeRegion(0).data(), nullptr);
}

struct Record {
  std::uint32_t a;
  std::uint32_t b;
  std::uint64_t c;
};

// Small arrays stay on the heap; big ones grow into regions with every
// record kept, across a clear and refill, and give the regions back.
TEST(HugeRegionTest, AdvisedRoomKeepsItsBytes) {
  for (const std::size_t size : {std::size_t{100}, kAdviseFrom - 1, kAdviseFrom, 9 * kMiB + 123}) {
    std::string room(size, 'x');
    room.back() = 'y';
    AdviseHugePages(room.data(), room.size());
    room[size / 2] = 'z';
    EXPECT_EQ(room.front(), 'x');
    EXPECT_EQ(room[size / 2], 'z');
    EXPECT_EQ(room.back(), 'y');
    EXPECT_EQ(room.size(), size);
  }
}

TEST(HugeRegionTest, ChunkedArrayKeepsEveryRecordPastTheHeapChunks) {
  const std::size_t before = HugeRegionBytes();
  for (const std::size_t count : {std::size_t{10}, 2 * kMiB / sizeof(Record), 7 * kMiB / sizeof(Record)}) {
    {
      ChunkedArray<Record, 11> records;
      for (int round = 0; round < 2; ++round) {
        records.clear();
        for (std::size_t i = 0; i < count; ++i) {
          records.push_back(Record{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(round), i * 3});
        }
        ASSERT_EQ(records.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
          ASSERT_EQ(records[i].a, i);
          ASSERT_EQ(records[i].b, static_cast<std::uint32_t>(round));
          ASSERT_EQ(records[i].c, i * 3);
        }
      }
      if (count * sizeof(Record) <= 2 * kMiB) {
        EXPECT_EQ(HugeRegionBytes(), before) << count;
      }
      if (count * sizeof(Record) > 4 * kMiB) {
        EXPECT_GT(HugeRegionBytes(), before) << count;
      }
    }
    EXPECT_EQ(HugeRegionBytes(), before);
  }
}

TEST(HugeRegionTest, GrowingTextKeepsEveryPieceAcrossItsMoves) {
  const std::size_t before = HugeRegionBytes();
  {
    GrowingText text;
    std::string expected;
    EXPECT_EQ(text.view(), "");
    text.append("");
    for (std::size_t i = 0; expected.size() < 5 * kMiB; ++i) {
      const std::string piece = std::to_string(i) + std::string(i % 4000, static_cast<char>('a' + i % 26));
      text.append(piece);
      expected += piece;
      if (expected.size() <= kMiB) {  // doubling may take a region from 1 MiB on
        ASSERT_EQ(HugeRegionBytes(), before);
      }
    }
    EXPECT_GT(HugeRegionBytes(), before);
    ASSERT_EQ(text.view(), expected);
    text.clear();
    text.append("endm");
    EXPECT_EQ(text.view(), "endm");
    GrowingText moved(std::move(text));
    EXPECT_EQ(moved.view(), "endm");
    EXPECT_EQ(text.size(), 0u);
  }
  EXPECT_EQ(HugeRegionBytes(), before);
}

// A script of some 6 MB puts the text and the tokens into regions: every
// token is still the lexer's, and a script repeated many times checks as
// many times the one script.
TEST(HugeRegionTest, BigScriptChecksAsItsPieces) {
  const std::string piece =
      "setv va00 rand 1 2\r\noutv 1 * a comment\r\ndoif va00 eq 1\r\nouts \"x\"\r\nendi\r\nwait\r\n";
  std::string script;
  const int copies = 6 * static_cast<int>(kMiB / piece.size());
  for (int i = 0; i < copies; ++i) script += piece;

  const archive::SyntaxDescription syntax = testing::MakeTestSyntax();
  ScriptChecker one(syntax);
  one.AnalyseText(piece);
  const std::vector<int> errorsOfOne = one.errorStatements();
  const std::string& documentOfOne = one.GetRichText();
  const std::string_view bodyOfOne =
      std::string_view(documentOfOne)
          .substr(kRtfHeader.size(), documentOfOne.size() - kRtfHeader.size() - kRtfEnd.size());
  const int statementsOfOne = static_cast<int>(one.statements().size());

  const std::size_t before = HugeRegionBytes();
  {
    ScriptChecker checker(syntax);
    checker.AnalyseText(script);
    EXPECT_GT(HugeRegionBytes(), before);
    std::vector<Token> lexed;
    Tokenize(script, lexed);
    const TokenList tokens = checker.tokens();
    ASSERT_EQ(tokens.size(), lexed.size());
    for (std::size_t i = 0; i < lexed.size(); ++i) {
      const Token token = tokens[i];
      ASSERT_EQ(token.text, lexed[i].text) << i;
      ASSERT_EQ(token.sourceOffset, lexed[i].sourceOffset) << i;
      ASSERT_EQ(token.length, lexed[i].length) << i;
    }
    ASSERT_EQ(static_cast<int>(checker.statements().size()), statementsOfOne * copies);
    ASSERT_EQ(checker.errorStatements().size(), errorsOfOne.size() * copies);
    // The document, written into advised room, is the piece's body again and again.
    const std::string& document = checker.GetRichText();
    ASSERT_EQ(document.size(), kRtfHeader.size() + bodyOfOne.size() * copies + kRtfEnd.size());
    EXPECT_TRUE(document.starts_with(kRtfHeader));
    EXPECT_TRUE(document.ends_with(kRtfEnd));
    for (int i = 0; i < copies; ++i) {
      ASSERT_EQ(std::string_view(document).substr(kRtfHeader.size() + i * bodyOfOne.size(), bodyOfOne.size()),
                bodyOfOne)
          << i;
    }
  }
  EXPECT_EQ(HugeRegionBytes(), before);
}

}  // namespace

}  // namespace script

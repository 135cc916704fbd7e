#include "script/HugeRegion.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(HugeRegionTest, ShrinkingKeepsWholePagesOfTheFirstBytes) {
  const std::size_t before = HugeRegionBytes();
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  HugeRegion region(4 * kMiB);
  for (std::size_t i = 0; i < kMiB + 1; i += 4096) region.data()[i] = 'k';
  region.data()[kMiB] = 'e';
  char* const data = region.data();

  region.ShrinkTo(8 * kMiB);  // more than it has: nothing changes
  EXPECT_EQ(region.size(), 4 * kMiB);
  region.ShrinkTo(kMiB + 1);
  EXPECT_EQ(region.size(), kMiB + page);
  EXPECT_EQ(region.data(), data);
  EXPECT_EQ(HugeRegionBytes(), before + kMiB + page);
  EXPECT_EQ(region.data()[0], 'k');
  EXPECT_EQ(region.data()[kMiB], 'e');
  region.data()[region.size() - 1] = 'x';  // the kept room is still there

  region.ShrinkTo(0);
  EXPECT_EQ(region.data(), nullptr);
  EXPECT_EQ(region.size(), 0u);
  EXPECT_EQ(HugeRegionBytes(), before);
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

// Shrunk after a fill, an array holds regions for its records alone, to a
// page; it grows, refills bigger or smaller and shrinks again with every
// record as written.
TEST(HugeRegionTest, ChunkedArrayShrinksToItsRecordsAndGrowsOn) {
  const std::size_t before = HugeRegionBytes();
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t perMiB = kMiB / sizeof(Record);
  ChunkedArray<Record, 11> records;
  auto fill = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      records.push_back(Record{static_cast<std::uint32_t>(i), 0, i * 3});
  };
  auto expectRecords = [&](std::size_t count) {
    ASSERT_EQ(records.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(records[i].a, i);
      ASSERT_EQ(records[i].c, i * 3);
    }
  };
  // Past the 2 MiB of heap chunks, what the regions hold: whole chunks
  // of 2^11 records up to the last record's, rounded to a page.
  auto regionRoom = [&](std::size_t count) {
    const std::size_t chunkBytes = sizeof(Record) << 11;
    const std::size_t chunks = (count * sizeof(Record) + chunkBytes - 1) / chunkBytes;
    const std::size_t heapChunks = 2 * kMiB / chunkBytes;
    const std::size_t bytes = chunks > heapChunks ? (chunks - heapChunks) * chunkBytes : 0;
    return (bytes + page - 1) / page * page;
  };

  struct Step {
    bool refill;  // clear first
    std::size_t count;
  };
  const Step steps[] = {{false, 7 * perMiB + 5}, {false, 9 * perMiB}, {true, 3 * perMiB},
                        {true, 12 * perMiB + 1}, {true, 1000},        {true, 5 * perMiB}};
  std::size_t count = 0;
  for (const Step& step : steps) {
    if (step.refill) {
      records.clear();
      count = 0;
    }
    fill(count, step.count);
    count = step.count;
    expectRecords(count);
    records.ShrinkToFit();
    expectRecords(count);
    EXPECT_EQ(HugeRegionBytes() - before, regionRoom(count)) << count;
  }
  records.Release();
  EXPECT_EQ(HugeRegionBytes(), before);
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
    // Shrunk, the text keeps its last page of room alone, and grows on.
    text.ShrinkToFit();
    ASSERT_EQ(text.view(), expected);
    EXPECT_LT(HugeRegionBytes() - before, expected.size() + static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    text.append("more");
    expected += "more";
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
  const std::vector<int> errorsOfOne = one.ErrorStatementsCopy();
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

    // Again on the same checker, a little longer: its storage, cut to the
    // first script, grows on past it.
    const std::string longer = script + piece;
    const std::size_t firstDocumentSize = document.size();
    checker.AnalyseText(longer);
    ASSERT_EQ(checker.tokens().size(), lexed.size() * (copies + 1) / copies);
    const Token last = checker.tokens()[checker.tokens().size() - 1];
    EXPECT_EQ(last.sourceOffset + last.length, static_cast<int>(longer.size()));
    EXPECT_EQ(static_cast<int>(checker.statements().size()), statementsOfOne * (copies + 1));
    EXPECT_EQ(checker.GetRichText().size(), firstDocumentSize + bodyOfOne.size());
  }
  EXPECT_EQ(HugeRegionBytes(), before);
}

}  // namespace

}  // namespace script

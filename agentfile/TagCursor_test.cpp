/*
 * Tests the TagCursor reads: little-endian signed integers, texts cut at a NUL while the cursor
 * moves by the whole length, and lengths past the end that throw. ExpectEndOfChunk records the
 * cursor before the read, so it can check that a failed read left position and remaining
 * unchanged.
 */
#include "agentfile/TagCursor.h"

#include <gtest/gtest.h>

#include "agentfile/Dammit.h"
#include "agentfile/testing/AgentFileBuilder.h"

namespace agentfile {
namespace {

using testing::Word;

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Expects `read` to throw "Unexpected end of chunk." and leave the cursor alone.
template <typename Read>
void ExpectEndOfChunk(TagCursor& cursor, Read read) {
  const auto* position = cursor.position;
  const auto remaining = cursor.remaining;
  try {
    read();
    // FAIL() returns from this helper, so the cursor checks below run only after a throw.
    FAIL() << "no Dammit";
  } catch (const Dammit& failure) {
    EXPECT_EQ(failure.message, "Unexpected end of chunk.");
  }
  EXPECT_EQ(cursor.position, position);
  EXPECT_EQ(cursor.remaining, remaining);
}

TEST(TagCursorTest, ReadsIntegersLittleEndianAndSigned) {
  const std::string data = Word(0x04030201) + Word(0xFFFFFFFB) + "xyz";
  TagCursor cursor(Bytes(data), data.size());
  EXPECT_EQ(ReadInt(cursor), 0x04030201);
  // 0xFFFFFFFB taken as a signed 32-bit value is -5.
  EXPECT_EQ(ReadInt(cursor), -5);
  EXPECT_EQ(cursor.remaining, 3u);
  // The 3 bytes left are fewer than the 4 an integer needs.
  ExpectEndOfChunk(cursor, [&] { ReadInt(cursor); });
}

TEST(TagCursorTest, TextStopsAtFirstNulButMovesByWholeLength) {
  const std::string data = std::string("ab\0c", 4) + "def";
  TagCursor cursor(Bytes(data), data.size());
  EXPECT_EQ(ReadText(cursor, 0), "");
  // Reads 'a', 'b', NUL, 'c' but keeps "ab"; remaining drops from 7 to 3.
  EXPECT_EQ(ReadText(cursor, 4), "ab");
  EXPECT_EQ(cursor.remaining, 3u);
  EXPECT_EQ(ReadText(cursor, 3), "def");
  EXPECT_EQ(cursor.remaining, 0u);
  EXPECT_EQ(ReadText(cursor, 0), "");
}

TEST(TagCursorTest, LengthBeyondTheDataFailsWithoutReading) {
  const std::string data = "abc";
  TagCursor cursor(Bytes(data), data.size());
  ExpectEndOfChunk(cursor, [&] { ReadText(cursor, 4); });
  // A length with every bit set must fail as cleanly as one just past the end.
  ExpectEndOfChunk(cursor, [&] { ReadText(cursor, 0xFFFFFFFFu); });
  ExpectEndOfChunk(cursor, [&] { ReadBytes(cursor, 0x80000000u); });
  // A null cursor of length 0 still reads an empty text, since nothing is touched.
  TagCursor empty(nullptr, 0);
  EXPECT_EQ(ReadText(empty, 0), "");
  ExpectEndOfChunk(empty, [&] { ReadInt(empty); });
}

}  // namespace
}  // namespace agentfile

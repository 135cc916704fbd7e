/*
 * Checks the little-endian coder at every width, lowest byte first, and that signed values
 * round-trip through their unsigned type. The last test runs a table of sizes and offsets through
 * both ReadLittleEndian and WriteLittleEndian, so that the two agree on which values lie wholly
 * inside the bytes.
 */
#include "codec/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace codec {
namespace {

// The last byte has its top bit set, so the 64-bit case also checks the highest byte.
const std::array<unsigned char, 8> kBytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};

TEST(LittleEndianTest, LowestByteComesFirstAtEveryWidth) {
  EXPECT_EQ(DecodeLittleEndian<std::uint8_t>(kBytes.data()), 0x01u);
  EXPECT_EQ(DecodeLittleEndian<std::uint16_t>(kBytes.data()), 0x0201u);
  EXPECT_EQ(DecodeLittleEndian<std::uint32_t>(kBytes.data()), 0x04030201u);
  EXPECT_EQ(DecodeLittleEndian<std::uint64_t>(kBytes.data()), 0x8807060504030201u);

  std::array<unsigned char, 8> out{};
  EncodeLittleEndian<std::uint64_t>(0x8807060504030201u, out.data());
  EXPECT_EQ(out, kBytes);
}

TEST(LittleEndianTest, SignedValuesGoThroughTheirUnsignedType) {
  unsigned char out[4];
  // -2 as a uint32_t is 0xFFFFFFFE, so the lowest byte is 0xFE and the highest 0xFF.
  EncodeLittleEndian(static_cast<std::uint32_t>(std::int32_t{-2}), out);
  EXPECT_EQ(out[0], 0xFE);
  EXPECT_EQ(out[3], 0xFF);
  EXPECT_EQ(static_cast<std::int32_t>(DecodeLittleEndian<std::uint32_t>(out)), -2);
}

TEST(LittleEndianTest, ReadsAndWritesOnlyWholeValuesInsideTheBytes) {
  const std::size_t kHuge = std::numeric_limits<std::size_t>::max();
  struct Case {
    const char* name;
    std::size_t size;
    std::size_t offset;
    bool fits;
  };
  // "Ending on the last byte" is 4 + 4 = 8. At kHuge - 1, adding 4 would wrap around size_t, so
  // only the size - offset comparison rejects it.
  const Case cases[] = {
      // clang-format off
      {"at the start", 8, 0, true},
      {"ending on the last byte", 8, 4, true},
      {"one byte short", 8, 5, false},
      {"just past the end", 8, 8, false},
      {"far past the end", 8, 1000, false},
      {"at an offset that would wrap", 8, kHuge - 1, false},
      {"in too few bytes", 3, 0, false},
      {"in no bytes", 0, 0, false},
      // clang-format on
  };
  for (const Case& c : cases) {
    // With 0xAA in every byte, a read that fits must give 0xAAAAAAAA, and a write that does not
    // fit must leave every byte as it was.
    std::vector<unsigned char> bytes(c.size, 0xAA);
    const auto read = ReadLittleEndian<std::uint32_t>(bytes, c.offset);
    EXPECT_EQ(read.has_value(), c.fits) << c.name;
    if (read) {
      EXPECT_EQ(*read, 0xAAAAAAAAu) << c.name;
    }

    EXPECT_EQ(WriteLittleEndian<std::uint32_t>(bytes, c.offset, 0x04030201u), c.fits) << c.name;
    if (c.fits) {
      EXPECT_EQ(ReadLittleEndian<std::uint32_t>(bytes, c.offset), 0x04030201u) << c.name;
    } else {
      EXPECT_EQ(bytes, std::vector<unsigned char>(c.size, 0xAA)) << c.name << ": nothing changed";
    }
  }
}

}  // namespace
}  // namespace codec

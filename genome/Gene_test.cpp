/*
 * Tests the kind table, FindKind, the one-line description of header and body, and Equals,
 * building every gene through its kind's factory as the loader does. Expected descriptions are
 * written out in full, so a change to any column width, separator or stage name shows up as a
 * string mismatch.
 */
#include "genome/Gene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "genome/GeneKinds.h"

namespace genome {
namespace {

// Builds a gene through its kind's factory, as the loader does.
std::unique_ptr<Gene> MakeGene(std::vector<std::uint8_t> header, std::vector<std::uint8_t> body = {},
                               std::int32_t organ = 0, std::int32_t index = 0) {
  const GeneKind* kind = FindKind(header[0], header[1]);
  EXPECT_NE(kind, nullptr);
  // Pads a short body with zeros or trims a long one to the kind's size, so a case gives only the
  // bytes it cares about. An empty body becomes all zeros.
  body.resize(kind->bodySize);
  std::vector<std::uint8_t> record = header;
  record.insert(record.end(), body.begin(), body.end());
  // The vector converts to the factory's dynamic span of header followed by body.
  std::unique_ptr<Gene> gene = kind->factory(record);
  gene->SetPosition(index, organ);
  return gene;
}

std::string DescriptionOf(const Gene& gene) {
  std::string text;
  gene.Describe(text);
  return text;
}

TEST(GeneKindsTest, TableHoldsTheNineteenKindsInOrder) {
  struct Row {
    const char* name;
    int type, subtype, bodySize;
  };
  const Row expected[] = {
      // clang-format off
      {"brlobe", 0, 0, 121}, {"borgan", 0, 1, 5},  {"btract", 0, 2, 128}, {"recptr", 1, 0, 8},
      {"emittr", 1, 1, 8},   {"reactn", 1, 2, 9},  {"hflife", 1, 3, 256}, {"conc  ", 1, 4, 2},
      {"nuemtr", 1, 5, 15},  {"stimls", 2, 0, 13}, {"genus ", 2, 1, 65},  {"appear", 2, 2, 3},
      {"pose  ", 2, 3, 17},  {"gait  ", 2, 4, 9},  {"insnct", 2, 5, 9},   {"pigmnt", 2, 6, 2},
      {"pbleed", 2, 7, 2},   {"facexp", 2, 8, 11}, {"organ ", 3, 0, 5},
      // clang-format on
  };
  ASSERT_EQ(KindTable().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const GeneKind& kind = KindTable()[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(kind.name, expected[i].name);
    EXPECT_EQ(kind.type, expected[i].type);
    EXPECT_EQ(kind.subtype, expected[i].subtype);
    EXPECT_EQ(kind.bodySize, static_cast<std::size_t>(expected[i].bodySize));
    // FindKind must return the table's own row rather than an equal copy, because the comparison
    // turns that pointer into a row number.
    EXPECT_EQ(FindKind(kind.type, kind.subtype), &kind);
    // The factory keeps the body whole, whatever its size.
    std::vector<std::uint8_t> body(kind.bodySize);
    // 7 is odd, so b*7+1 wraps mod 256 to a different value for each of up to 256 bytes (b=37
    // gives 260, stored as 4). A dropped or shifted byte therefore cannot go unnoticed.
    for (std::size_t b = 0; b < body.size(); ++b) body[b] = static_cast<std::uint8_t>(b * 7 + 1);
    const auto gene = MakeGene({kind.type, kind.subtype, 0, 0, 0, 0, 0, 0}, body);
    EXPECT_TRUE(std::ranges::equal(gene->body(), body));
  }
}

TEST(GeneKindsTest, PairsOutsideTheTableAreUnknown) {
  // Each pair lies one subtype past the last subtype of its type, or past the last type, so the
  // table has no row for it.
  for (auto [type, subtype] : {std::pair{3, 1}, {4, 0}, {0, 3}, {1, 6}, {2, 9}, {255, 255}}) {
    EXPECT_EQ(FindKind(static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(subtype)), nullptr)
        << type << "/" << subtype;
  }
}

TEST(GeneDescribeTest, HeaderPartFieldByField) {
  struct Case {
    std::vector<std::uint8_t> header;
    std::int32_t organ;
    const char* expected;
  };
  // Tracing the first case: organ 1 in width 2 is " 1", id 12 in width 3 is " 12", byte 3 in width
  // 2 is " 0" and stage 0 is "bab". Flags 0x05 give no sex letter, Del, no Dup and Mut, and bytes
  // 6 and 7 follow as 128 and 0.
  const Case cases[] = {
      // The worked example: organ 1, id 12, flags Del and Mut.
      {{2, 1, 12, 0, 0, 0x05, 128, 0}, 1, "[ 1 12 0 bab -Del---Mut 128 0]"},
      // Sex letter from bits 0x10 and 0x08; all three markers.
      {{2, 1, 0, 0, 1, 0x10, 0, 0}, 0, "[ 0  0 0 kid F--------- 0 0]"},
      {{2, 1, 0, 0, 2, 0x08, 0, 0}, 0, "[ 0  0 0 ado M--------- 0 0]"},
      {{2, 1, 0, 0, 3, 0x18, 0, 0}, 0, "[ 0  0 0 you ?--------- 0 0]"},
      {{2, 1, 0, 0, 4, 0x07, 0, 0}, 0, "[ 0  0 0 adu -DelDupMut 0 0]"},
      // Bits above 0x10 are not printed.
      {{2, 1, 0, 0, 5, 0xE0, 0, 0}, 0, "[ 0  0 0 old ---------- 0 0]"},
      {{2, 1, 0, 0, 6, 0xFF, 0, 0}, 0, "[ 0  0 0 sen ?DelDupMut 0 0]"},
      // Wide numbers are not cut; header byte 3 has width 2.
      {{2, 1, 255, 200, 0, 0, 255, 255}, 123, "[123255200 bab ---------- 255 255]"},
      // Stages above 6 have no name: the number in three columns.
      {{2, 1, 1, 0, 7, 0, 0, 0}, 0, "[ 0  1 0   7 ---------- 0 0]"},
      {{2, 1, 1, 0, 255, 0, 0, 0}, 0, "[ 0  1 0 255 ---------- 0 0]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescriptionOf(*MakeGene(c.header, {}, c.organ)), c.expected);
  }
}

TEST(GeneDescribeTest, AppendsWithoutClearing) {
  std::string text = "57< ";
  MakeGene({3, 0, 1, 0, 0, 0, 0, 0}, {}, 1)->Describe(text);
  EXPECT_EQ(text, "57< [ 1  1 0 bab ---------- 0 0]");
}

TEST(GeneDescribeTest, FourKindsDescribeTheirBodies) {
  std::vector<std::uint8_t> halfLives(256);
  std::string halfLivesText;
  for (int i = 0; i < 256; ++i) {
    halfLives[i] = static_cast<std::uint8_t>(255 - i);
    // The value 255-i has three digits up to i=155, two from i=156 (value 99) and one from i=246
    // (value 9). The width-4 padding is therefore one, two or three blanks.
    halfLivesText += std::string(i >= 156 ? (i >= 246 ? 3 : 2) : 1, ' ') + std::to_string(255 - i);
  }
  struct Case {
    std::uint8_t type, subtype;
    std::vector<std::uint8_t> body;
    std::string added;
  };
  const Case cases[] = {
      // clang-format off
      {1, 0, {0, 1, 2, 3, 4, 5, 6, 7}, "0 1 2 chem3 4 5 6 7"},
      {1, 1, {0, 1, 2, 3, 4, 5, 6, 7}, "0 1 2 chem3 4 5 6 7"},
      {1, 1, {10, 200, 3, 255, 0, 9, 1, 2}, "10 200 3 chem255 0 9 1 2"},
      {1, 2, {1, 12, 1, 13, 2, 14, 0, 0, 128}, " 1chem12+1chem13-->2chem14+0chem0 (rate=128)"},
      {1, 3, halfLives, halfLivesText},
      {1, 4, {17, 240}, " chem17: 240"},
      // Opaque kinds add nothing, whatever the body.
      {2, 1, std::vector<std::uint8_t>(65, 0xAB), ""},
      {0, 0, std::vector<std::uint8_t>(121, 9), ""},
      // clang-format on
  };
  // Built from header bytes {type, subtype, 3, 0, 0, 0, 1, 0} with organ 0: id 3 in width 3 is "
  // 3", stage 0 is "bab", flags 0 give ten dashes, and bytes 6 and 7 are 1 and 0.
  const std::string header = "[ 0  3 0 bab ---------- 1 0]";
  for (const Case& c : cases) {
    EXPECT_EQ(DescriptionOf(*MakeGene({c.type, c.subtype, 3, 0, 0, 0, 1, 0}, c.body)), header + c.added);
  }
  // Width 4 per value: "   0" for zero and " 255" for the widest.
  EXPECT_EQ(
      DescriptionOf(*MakeGene({1, 3, 3, 0, 0, 0, 1, 0}, {})), header + [] {
        // MakeGene pads the empty body to 256 zeros, and each zero is written as "   0".
        std::string zeros;
        for (int i = 0; i < 256; ++i) zeros += "   0";
        return zeros;
      }());
}

TEST(GeneEqualsTest, ComparesOrganHeaderAndBodyButNotIndex) {
  const std::vector<std::uint8_t> header = {2, 1, 4, 9, 3, 0x11, 50, 60};
  const std::vector<std::uint8_t> body(65, 7);
  // Genus genes have a 65-byte body and a kind that describes nothing after the header.
  const auto gene = MakeGene(header, body, /*organ=*/2, /*index=*/5);

  // Only the index differs, and Equals ignores it.
  EXPECT_TRUE(gene->Equals(*MakeGene(header, body, 2, /*index=*/900)));
  // A different organ count alone makes the genes unequal, even when every byte matches.
  EXPECT_FALSE(gene->Equals(*MakeGene(header, body, /*organ=*/3, 5)));
  // Bytes 0 and 1 are skipped because changing them changes the kind. Flipping 0x20 alters each
  // other byte, including flag bits the description never prints (0x11 becomes 0x31), and Equals
  // still sees that change.
  for (std::size_t i = 2; i < header.size(); ++i) {
    std::vector<std::uint8_t> changed = header;
    changed[i] ^= 0x20;
    EXPECT_FALSE(gene->Equals(*MakeGene(changed, body, 2, 5))) << "header byte " << i;
  }
  std::vector<std::uint8_t> lastByteChanged = body;
  // Changing only the last body byte shows that all 65 body bytes are compared.
  lastByteChanged.back() = 8;
  const auto other = MakeGene(header, lastByteChanged, 2, 5);
  EXPECT_FALSE(gene->Equals(*other));
  // The genus kind describes no body, so the two still read alike.
  EXPECT_EQ(DescriptionOf(*gene), DescriptionOf(*other));
}

TEST(GeneEqualsTest, GenesOfDifferentKindsAreNeverEqual) {
  // Same size, same bytes after the kind: pigment and pigment bleed.
  const auto pigment = MakeGene({2, 6, 1, 0, 0, 0, 0, 0}, {4, 5});
  const auto bleed = MakeGene({2, 7, 1, 0, 0, 0, 0, 0}, {4, 5});
  EXPECT_FALSE(pigment->Equals(*bleed));
  EXPECT_FALSE(bleed->Equals(*pigment));
}

}  // namespace
}  // namespace genome

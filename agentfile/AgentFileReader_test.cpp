#include "agentfile/AgentFileReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <optional>

#include "agentfile/PrayFormat.h"
#include "agentfile/testing/AgentFileBuilder.h"
#include "codec/LittleEndian.h"
#include "testsupport/Bytes.h"
#include "testsupport/TestFolder.h"

namespace agentfile {
namespace {

using namespace testing;

// What the walk gives for one block: its header and data ("<none>" when unreadable).
struct WalkedBlock {
  std::string type, name, data;
};

// With `reuse` each block's data is given back to the reader once read.
std::vector<WalkedBlock> Walk(const testsupport::TestFolder& folder, const std::string& bytes,
                              bool reuse = false) {
  folder.Write("walk.agents", bytes);
  AgentFileReader reader;
  EXPECT_TRUE(reader.Open(folder.Path("walk.agents")));
  EXPECT_TRUE(reader.CheckMagic());
  std::vector<WalkedBlock> blocks;
  BlockHeader header;
  while (reader.NextHeader(header)) {
    auto data = reader.ReadBlockData(header);
    blocks.push_back(
        {header.TypeText(), header.Name(),
         data ? std::string(reinterpret_cast<const char*>(data->bytes.get()), data->length) : "<none>"});
    if (reuse && data) reader.Reuse(std::move(*data));
  }
  return blocks;
}

// zlib's one-call uncompress of `stored` into room for fullLength + 2
// bytes (no more than 1032 bytes per stored byte, which no stream exceeds):
// what a compressed block gave before the faster decoder.
std::optional<std::string> Uncompress(const std::string& stored, std::uint32_t fullLength) {
  std::string out(std::min<std::size_t>(std::size_t{fullLength} + 2, (stored.size() + 1) * 1032), '\0');
  uLongf length = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(stored.data()),
                 stored.size()) != Z_OK)
    return std::nullopt;
  out.resize(length);
  return out;
}

std::optional<std::string> Decode(const std::string& stored, std::uint32_t fullLength) {
  BlockHeader header;
  header.storedLength = static_cast<std::uint32_t>(stored.size());
  header.fullLength = fullLength;
  header.flags = 1;
  auto bytes = std::make_unique<unsigned char[]>(stored.size());
  std::copy(stored.begin(), stored.end(), bytes.get());
  auto data = DecodeBlockData(header, std::move(bytes));
  if (!data) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data->bytes.get()), data->length);
}

// Writes a raw deflate stream bit by bit: header fields least significant
// bit first, Huffman codes most significant bit first.
class BitWriter {
 public:
  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Push((value >> i) & 1);
  }
  void Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Push((code >> i) & 1);
  }
  // A symbol of the fixed literal/length code.
  void Fixed(int symbol) {
    if (symbol < 144)
      Code(0x30 + symbol, 8);
    else if (symbol < 256)
      Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
      Code(symbol - 256, 7);
    else
      Code(0xC0 + symbol - 280, 8);
  }
  // A stored block of `data`, not the last.
  void Stored(const std::string& data) {
    Bits(0, 3);
    while (used_ != 0) Push(0);
    Bits(static_cast<std::uint32_t>(data.size()), 16);
    Bits(static_cast<std::uint32_t>(data.size()) ^ 0xFFFF, 16);
    for (char c : data) Bits(static_cast<unsigned char>(c), 8);
  }
  // The stream wrapped as zlib does: header, deflate data, Adler-32 of `plain`.
  std::string Zlib(const std::string& plain) const {
    std::string out = "\x78\x9c" + bytes_;
    const uLong check =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(plain.data()), plain.size());
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((check >> shift) & 0xFF);
    return out;
  }

 private:
  void Push(std::uint32_t bit) {
    if (used_ == 0) bytes_ += '\0';
    bytes_.back() = static_cast<char>(bytes_.back() | (bit << used_));
    used_ = (used_ + 1) % 8;
  }
  std::string bytes_;
  int used_ = 0;
};

// Dynamic block header whose literal/length code gives 'a', 'b', end of
// block and length 3 two bits each (00, 01, 10, 11), with `distances` code
// lengths of which only the first may be non-zero; code lengths are sent
// with a code that gives each of the lengths 0 to 15 four bits.
void DynamicHeader(BitWriter& w, int litlenCount, int distanceCount, int firstDistanceLength) {
  w.Bits(1, 1);
  w.Bits(2, 2);
  w.Bits(static_cast<std::uint32_t>(litlenCount - 257), 5);
  w.Bits(static_cast<std::uint32_t>(distanceCount - 1), 5);
  w.Bits(15, 4);  // all 19 code length code lengths follow
  for (int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15})
    w.Bits(symbol >= 16 ? 0 : 4, 3);
  for (int i = 0; i < litlenCount; ++i) w.Code(i == 'a' || i == 'b' || i == 256 || i == 257 ? 2 : 0, 4);
  for (int i = 0; i < distanceCount; ++i) w.Code(i == 0 ? firstDistanceLength : 0, 4);
}

TEST(AgentFileReaderTest, MagicAloneHasNoBlocksAndStrayBytesAreIgnored) {
  testsupport::TestFolder folder("reader_empty");
  EXPECT_TRUE(Walk(folder, Magic()).empty());
  EXPECT_TRUE(Walk(folder, Magic() + std::string(143, 'x')).empty());
  auto blocks = Walk(folder, Magic() + PlainBlock("FILE", "a", "1") + std::string(143, 'x'));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].data, "1");
}

TEST(AgentFileReaderTest, RefusesWhatIsNotACompiledAgentFile) {
  testsupport::TestFolder folder("reader_magic");
  AgentFileReader reader;
  EXPECT_FALSE(reader.Open(folder.Path("missing.agents")));
  EXPECT_FALSE(reader.Open(folder.Path()));  // a directory
  for (const std::string& bytes : {std::string(""), std::string("PRA"), std::string("pray"),
                                   std::string("PRAX") + PlainBlock("FILE", "a", "1")}) {
    folder.Write("bad.agents", bytes);
    ASSERT_TRUE(reader.Open(folder.Path("bad.agents")));
    EXPECT_FALSE(reader.CheckMagic()) << bytes;
  }
}

TEST(AgentFileReaderTest, GivesBlockDataPlainOrInflated) {
  testsupport::TestFolder folder("reader_data");
  const std::string big(5000, 'z');
  const std::string name128(128, 'n');
  auto blocks =
      Walk(folder, Magic() +
                       // a plain block is given as stored, whatever the full length says
                       Header("FILE", "plain", 3, 99, 0) + "abc" + CompressedBlock("GLST", "two", big, 2) +
                       CompressedBlock("GRUP", name128, "tags", 0x80000000u) + PlainBlock("EMPT", "", ""));
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0].name, "plain");
  EXPECT_EQ(blocks[0].data, "abc");
  EXPECT_EQ(blocks[1].data, big);
  EXPECT_EQ(blocks[2].name, name128);
  EXPECT_EQ(blocks[2].data, "tags");
  EXPECT_EQ(blocks[3].type, "EMPT");
  EXPECT_EQ(blocks[3].data, "");
}

TEST(AgentFileReaderTest, InflatedSizeMayExceedFullLengthByTwoAtMost) {
  testsupport::TestFolder folder("reader_room");
  const std::string data = "0123456789";
  const std::string stored = testsupport::ZlibCompress(data);
  auto block = [&](std::uint32_t full) {
    return Header("FILE", "f", static_cast<std::uint32_t>(stored.size()), full, 1) + stored;
  };
  auto blocks =
      Walk(folder, Magic() + block(8) + block(7) + block(20) + block(0xFFFFFFFFu) + block(0xFFFFFFFEu));
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(blocks[0].data, data);      // 8 + 2 is room enough
  EXPECT_EQ(blocks[1].data, "<none>");  // 7 + 2 is not
  EXPECT_EQ(blocks[2].data, data);      // shorter than claimed
  // Absurd full lengths neither wrap round nor reserve gigabytes.
  EXPECT_EQ(blocks[3].data, data);
  EXPECT_EQ(blocks[4].data, data);
}

// Buffers given back serve later blocks: larger and smaller blocks, plain
// ones, refused ones and wrong full lengths in between give the same data
// as a walk that gives nothing back.
TEST(AgentFileReaderTest, GivenBackBuffersChangeNoBlocksData) {
  testsupport::TestFolder folder("reader_reuse");
  std::string varied;
  for (int i = 0; i < 20000; ++i) varied += static_cast<char>('a' + (i * 7919) % 26);
  const std::string small = "0123456789";
  std::string corrupt = testsupport::ZlibCompress(varied);
  corrupt[corrupt.size() / 2] ^= 0x55;
  const auto sized = [](const std::string& data, std::uint32_t full) {
    const std::string stored = testsupport::ZlibCompress(data);
    return Header("FILE", "f", static_cast<std::uint32_t>(stored.size()), full, 1) + stored;
  };
  const std::string bytes = Magic() + CompressedBlock("FILE", "big", varied) +
                            CompressedBlock("FILE", "small", small) +
                            Header("FILE", "corrupt", static_cast<std::uint32_t>(corrupt.size()), 20000, 1) +
                            corrupt + sized(varied, 19990) + sized(small, 5) + sized(small, 8) +
                            PlainBlock("FILE", "plain", varied + varied) +
                            CompressedBlock("FILE", "bigger", varied + varied + small) +
                            sized(varied, 0xFFFFFFFFu) + CompressedBlock("FILE", "last", small);
  const std::vector<WalkedBlock> plain = Walk(folder, bytes);
  const std::vector<WalkedBlock> reused = Walk(folder, bytes, /*reuse=*/true);
  ASSERT_EQ(plain.size(), 10u);
  ASSERT_EQ(reused.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(reused[i].data, plain[i].data) << i;
  EXPECT_EQ(plain[2].data, "<none>");
  EXPECT_EQ(plain[3].data, "<none>");  // 19990 + 2 is not room enough
  EXPECT_EQ(plain[4].data, "<none>");
  EXPECT_EQ(plain[5].data, small);
  EXPECT_EQ(plain[7].data, varied + varied + small);
}

// A compressed block's data, or its refusal, is what zlib's uncompress made
// of it: whatever the stream, its corruption or its stated full length.
TEST(AgentFileReaderTest, InflatesAsZlibUncompressDoes) {
  std::string text;
  for (int i = 0; text.size() < 5000; ++i) text += "setv va" + std::to_string(i % 100) + " 7\r\n";
  const auto size = static_cast<std::uint32_t>(text.size());
  struct Case {
    std::string name, stored;
    std::uint32_t fullLength;
  };
  std::vector<Case> cases;
  for (int level : {0, 1, 6, 9}) {
    const std::string stored = testsupport::ZlibCompress(text, level);
    const std::string tag = "level " + std::to_string(level);
    for (std::uint32_t full : {size, size - 1, size - 2, size - 3, size + 1000, 0u, 0xFFFFFFFFu})
      cases.push_back({tag + " full " + std::to_string(full), stored, full});
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{6}, stored.size() / 2,
                            stored.size() - 4, stored.size() - 1})
      cases.push_back({tag + " cut to " + std::to_string(cut), stored.substr(0, cut), size});
    cases.push_back({tag + " trailing bytes", stored + "trailing", size});
  }
  // Every single-bit error in a short stream.
  const std::string shortText = "doif va00 eq 1 doif va00 eq 1 endi endi";
  const std::string shortStored = testsupport::ZlibCompress(shortText);
  for (std::size_t bit = 0; bit < shortStored.size() * 8; ++bit) {
    std::string flipped = shortStored;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    cases.push_back({"bit " + std::to_string(bit), flipped, 100});
  }
  // zlib headers: another window size, a preset dictionary, another method.
  for (const char* head : {"\x88\x98", "\x78\xbb", "\x79\x9c", "\x08\x1d"})
    cases.push_back({"header " + std::string(head, 2), std::string(head, 2) + shortStored.substr(2), 100});
  // Symbols no valid stream holds, after 40000 bytes so that every distance
  // reaches back into the data.
  std::string before;
  for (int i = 0; i < 40000; ++i) before += static_cast<char>('a' + i % 23);
  for (int symbol : {286, 287}) {
    BitWriter w;
    w.Stored(before);
    w.Bits(1, 1);
    w.Bits(1, 2);
    w.Fixed(symbol);
    w.Code(0, 5);
    w.Fixed(256);
    cases.push_back(
        {"length symbol " + std::to_string(symbol), w.Zlib(before + before.substr(0, 258)), 50000});
  }
  for (int symbol : {30, 31}) {
    BitWriter w;
    w.Stored(before);
    w.Bits(1, 1);
    w.Bits(1, 2);
    w.Fixed(257);
    w.Code(static_cast<std::uint32_t>(symbol), 5);
    w.Bits(0, 14);
    w.Fixed(256);
    cases.push_back({"distance symbol " + std::to_string(symbol),
                     w.Zlib(before + before.substr(before.size() - 32769, 3)), 50000});
  }
  {  // a distance code of one symbol, one bit long: complete enough for zlib
    BitWriter w;
    DynamicHeader(w, 286, 1, 1);
    w.Code(0, 2);  // 'a'
    w.Code(3, 2);  // length 3
    w.Code(0, 1);  // distance 1
    w.Code(2, 2);  // end of block
    cases.push_back({"one distance code", w.Zlib("aaaa"), 10});
  }
  {  // the end of block missing from the literal/length code
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(2, 2);
    w.Bits(0, 5);
    w.Bits(0, 5);
    w.Bits(15, 4);
    for (int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15})
      w.Bits(symbol >= 16 ? 0 : 4, 3);
    for (int i = 0; i < 257; ++i) w.Code(i == 'a' || i == 'b' || i == 'c' || i == 'd' ? 2 : 0, 4);
    w.Code(1, 4);
    w.Code(0, 2);
    cases.push_back({"no end of block", w.Zlib("a"), 10});
  }

  int refused = 0;
  for (const Case& c : cases) {
    const auto expected = Uncompress(c.stored, c.fullLength);
    refused += !expected;
    EXPECT_EQ(Decode(c.stored, c.fullLength), expected) << c.name;
  }
  // The table holds both outcomes in numbers.
  EXPECT_GT(refused, 100);
  EXPECT_GT(static_cast<int>(cases.size()) - refused, 20);
}

TEST(AgentFileReaderTest, UnreadableDataLetsTheWalkGoOn) {
  testsupport::TestFolder folder("reader_unreadable");
  const std::string stored = testsupport::ZlibCompress("payload");
  std::string corrupt = stored;
  corrupt[corrupt.size() - 1] ^= 0x55;  // breaks the Adler-32 check
  auto blocks =
      Walk(folder, Magic() + Header("FILE", "empty", 0, 10, 1) + Header("FILE", "garbage", 4, 10, 1) +
                       "junk" + Header("FILE", "corrupt", static_cast<std::uint32_t>(corrupt.size()), 7, 1) +
                       corrupt + PlainBlock("FILE", "after", "ok"));
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0].data, "<none>");
  EXPECT_EQ(blocks[1].data, "<none>");
  EXPECT_EQ(blocks[2].data, "<none>");
  EXPECT_EQ(blocks[3].name, "after");
  EXPECT_EQ(blocks[3].data, "ok");
}

TEST(AgentFileReaderTest, DataPastTheEndIsUnreadableAndEndsTheWalk) {
  testsupport::TestFolder folder("reader_past_end");
  // The block after is swallowed by the claimed length, so the walk ends.
  for (std::uint32_t stored : {200u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    auto blocks = Walk(folder, Magic() + Header("FILE", "long", stored, stored, 0) + "abcd" +
                                   PlainBlock("FILE", "hidden", "x"));
    ASSERT_EQ(blocks.size(), 1u) << stored;
    EXPECT_EQ(blocks[0].data, "<none>");
  }
}

TEST(AgentFileReaderTest, FileBlockTypesCompareEveryByte) {
  auto word = [](const char* type) {
    return codec::DecodeLittleEndian<std::uint32_t>(reinterpret_cast<const unsigned char*>(type));
  };
  for (const char* type : {"FILE", "GLST", "CREA", "GENE", "PHOT"})
    EXPECT_TRUE(IsFileBlockType(word(type))) << type;
  for (const char* type : {"file", "AGNT", "FIL ", "PHOt"}) EXPECT_FALSE(IsFileBlockType(word(type))) << type;
  EXPECT_FALSE(IsFileBlockType(0));
}

}  // namespace
}  // namespace agentfile

#include "agentfile/AgentFileReader.h"

#include <gtest/gtest.h>

#include "agentfile/AgentFileBuilder.h"
#include "agentfile/PrayFormat.h"
#include "agentfile/TestFolder.h"

namespace agentfile {
namespace {

using namespace builder;

// What the walk gives for one block: its header and data ("<none>" when unreadable).
struct WalkedBlock {
  std::string type, name, data;
};

std::vector<WalkedBlock> Walk(const testing::TestFolder& folder, const std::string& bytes) {
  folder.Write("walk.agents", bytes);
  AgentFileReader reader;
  EXPECT_TRUE(reader.Open(folder.Path("walk.agents")));
  EXPECT_TRUE(reader.CheckMagic());
  std::vector<WalkedBlock> blocks;
  BlockHeader header;
  while (reader.NextHeader(header)) {
    auto data = reader.ReadBlockData(header);
    blocks.push_back({header.TypeText(), header.Name(),
                      data ? std::string(reinterpret_cast<const char*>(data->bytes.get()),
                                         data->length)
                           : "<none>"});
  }
  return blocks;
}

TEST(AgentFileReaderTest, MagicAloneHasNoBlocksAndStrayBytesAreIgnored) {
  testing::TestFolder folder("reader_empty");
  EXPECT_TRUE(Walk(folder, Magic()).empty());
  EXPECT_TRUE(Walk(folder, Magic() + std::string(143, 'x')).empty());
  auto blocks = Walk(folder, Magic() + PlainBlock("FILE", "a", "1") + std::string(143, 'x'));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].data, "1");
}

TEST(AgentFileReaderTest, RefusesWhatIsNotACompiledAgentFile) {
  testing::TestFolder folder("reader_magic");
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
  testing::TestFolder folder("reader_data");
  const std::string big(5000, 'z');
  const std::string name128(128, 'n');
  auto blocks = Walk(folder, Magic() +
                                 // a plain block is given as stored, whatever the full length says
                                 Header("FILE", "plain", 3, 99, 0) + "abc" +
                                 CompressedBlock("GLST", "two", big, 2) +
                                 CompressedBlock("GRUP", name128, "tags", 0x80000000u) +
                                 PlainBlock("EMPT", "", ""));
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
  testing::TestFolder folder("reader_room");
  const std::string data = "0123456789";
  const std::string stored = Compress(data);
  auto block = [&](std::uint32_t full) {
    return Header("FILE", "f", static_cast<std::uint32_t>(stored.size()), full, 1) + stored;
  };
  auto blocks = Walk(folder, Magic() + block(8) + block(7) + block(20) + block(0xFFFFFFFFu) +
                                 block(0xFFFFFFFEu));
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(blocks[0].data, data);      // 8 + 2 is room enough
  EXPECT_EQ(blocks[1].data, "<none>");  // 7 + 2 is not
  EXPECT_EQ(blocks[2].data, data);      // shorter than claimed
  // Absurd full lengths neither wrap round nor reserve gigabytes.
  EXPECT_EQ(blocks[3].data, data);
  EXPECT_EQ(blocks[4].data, data);
}

TEST(AgentFileReaderTest, UnreadableDataLetsTheWalkGoOn) {
  testing::TestFolder folder("reader_unreadable");
  const std::string stored = Compress("payload");
  std::string corrupt = stored;
  corrupt[corrupt.size() - 1] ^= 0x55;  // breaks the Adler-32 check
  auto blocks = Walk(folder, Magic() + Header("FILE", "empty", 0, 10, 1) +
                                 Header("FILE", "garbage", 4, 10, 1) + "junk" +
                                 Header("FILE", "corrupt", static_cast<std::uint32_t>(corrupt.size()),
                                        7, 1) +
                                 corrupt + PlainBlock("FILE", "after", "ok"));
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0].data, "<none>");
  EXPECT_EQ(blocks[1].data, "<none>");
  EXPECT_EQ(blocks[2].data, "<none>");
  EXPECT_EQ(blocks[3].name, "after");
  EXPECT_EQ(blocks[3].data, "ok");
}

TEST(AgentFileReaderTest, DataPastTheEndIsUnreadableAndEndsTheWalk) {
  testing::TestFolder folder("reader_past_end");
  // The block after is swallowed by the claimed length, so the walk ends.
  for (std::uint32_t stored : {200u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    auto blocks = Walk(folder, Magic() + Header("FILE", "long", stored, stored, 0) + "abcd" +
                                   PlainBlock("FILE", "hidden", "x"));
    ASSERT_EQ(blocks.size(), 1u) << stored;
    EXPECT_EQ(blocks[0].data, "<none>");
  }
}

TEST(AgentFileReaderTest, FileBlockTypesCompareEveryByte) {
  for (const char* type : {"FILE", "GLST", "CREA", "GENE", "PHOT"})
    EXPECT_TRUE(IsFileBlockType(DecodeWord(reinterpret_cast<const unsigned char*>(type)))) << type;
  for (const char* type : {"file", "AGNT", "FIL ", "PHOt"})
    EXPECT_FALSE(IsFileBlockType(DecodeWord(reinterpret_cast<const unsigned char*>(type)))) << type;
  EXPECT_FALSE(IsFileBlockType(0));
}

}  // namespace
}  // namespace agentfile

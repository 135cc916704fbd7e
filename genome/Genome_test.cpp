/*
 * Tests how Genome loads a file. Each test builds the file bytes with GenomeBytes, writes them
 * into a TestFolder and constructs a Genome from that path. A test then either inspects the result
 * (name, genes, index, organ, body, Describe) or expects a Genome::Err with an exact message. The
 * cases cover the "dna3" cookie, the "gene" records and the "gend" end marker, truncation at every
 * length, and paths that are not regular files. Those paths must fail with "Couldn't open file"
 * and must not block.
 */
#include "genome/Genome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "genome/testing/GenomeFiles.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace genome {
namespace {

using testing::GenomeBytes;

// The message of the Genome::Err that loading `bytes` throws, or "" when
// the load succeeds.
std::string LoadError(const std::string& bytes,
                      const testsupport::TestFolder& dir = testsupport::TestFolder()) {
  // The Genome is built only to see whether it throws. A Genome::Err becomes its message, and any
  // other exception escapes the test. The default argument makes a fresh folder on each call;
  // passing `dir` reuses one folder.
  try {
    Genome genome(dir.Write("g.gen", bytes));
  } catch (const Genome::Err& e) {
    return e.what();
  }
  return "";
}

// These texts are compared exactly with Err::what(), so any change to Genome's wording must be
// made here too.
const char kCookieMissing[] = "Not a genfile ('dna3' cookie missing)";
const char kExpectedGene[] = "Error loading genome (Expected 'gene' token)";
const char kUnknownKind[] = "Error reading genfile - unknown type/subtype found";
const char kTruncated[] = "Error loading genome (file is truncated)";

TEST(GenomeTest, CookieAndEndMarkerAloneMakeAnEmptyGenome) {
  testsupport::TestFolder dir;
  // The 4-byte cookie is followed at once by the 4-byte end marker, with no gene records between
  // them.
  const std::string path = dir.Write("empty.gen", "dna3gend");
  const Genome genome(path);
  EXPECT_EQ(genome.name(), path);
  EXPECT_TRUE(genome.genes().empty());
}

TEST(GenomeTest, KeepsTheNameExactlyAsGiven) {
  testsupport::TestFolder dir;
  dir.Write("a.gen", "dna3gend");
  // The "/./" is kept on purpose. The name must match the path string as passed, not a normalized
  // form of it.
  const std::string relative = dir.path().string() + "/./a.gen";
  EXPECT_EQ(Genome(relative).name(), relative);
}

TEST(GenomeTest, CountsIndexAndOrganInFileOrder) {
  testsupport::TestFolder dir;
  const std::string bytes = GenomeBytes()
                                .Gene({.type = 2, .subtype = 1, .id = 4, .fill = 0x41})  // genus
                                .Gene({.type = 2, .subtype = 0, .id = 5})                // stimls
                                .Gene({.type = 3, .subtype = 0, .id = 0})                // organ
                                .Gene({.type = 2, .subtype = 3, .id = 6})                // pose
                                .Gene({.type = 3, .subtype = 0, .id = 1})                // organ
                                .Gene({.type = 3, .subtype = 0, .id = 2})                // organ
                                .Gene({.type = 1, .subtype = 4, .id = 7, .flags = 0x10}, "\x05\x09")
                                .End()
                                .bytes();
  const Genome genome(dir.Write("g.gen", bytes));
  const auto& genes = genome.genes();
  ASSERT_EQ(genes.size(), 7u);
  // Genes before the first organ gene belong to organ 0, and each organ gene starts the next organ
  // and belongs to it. Gene 2 gives 1, gene 3 stays 1, gene 4 gives 2, gene 5 gives 3, and gene 6
  // stays 3.
  const int organs[] = {0, 0, 1, 1, 2, 3, 3};
  for (std::size_t i = 0; i < genes.size(); ++i) {
    EXPECT_EQ(genes[i]->index(), static_cast<int>(i));
    EXPECT_EQ(genes[i]->organ(), organs[i]) << "gene " << i;
  }
  EXPECT_EQ(genes[0]->id(), 4);
  // The body size comes from the kind table for type 2, subtype 1. Checking byte 64 shows that the
  // fill reaches the last byte.
  EXPECT_EQ(genes[0]->body().size(), 65u);
  EXPECT_EQ(genes[0]->body()[64], 0x41);
  std::string last;
  // The last gene has an explicit 2-byte body and flags 0x10, so the expected summary reflects
  // those values rather than a filled body.
  genes[6]->Describe(last);
  EXPECT_EQ(last, "[ 3  7 0 bab F--------- 0 0] chem5: 9");
}

TEST(GenomeTest, BytesAfterTheEndMarkerAreIgnored) {
  // Each tail would be an error, or a second genome, if it were parsed: junk, a new "gene" header,
  // a second "gend", and 70000 0xFF bytes. All of them must be ignored.
  for (const std::string& tail :
       {std::string("junk"), std::string("gene\x09\x09"), std::string("gend"), std::string(70000, '\xFF')}) {
    EXPECT_EQ(LoadError(GenomeBytes().Gene({.type = 3}).End().Raw(tail).bytes()), "");
  }
}

TEST(GenomeTest, APipeIsRefusedAtOnceEvenWithItsWriterOpen) {
  // A pipe whose writer stays open: a reader that took it would wait for
  // more bytes for ever. Only regular files are genome files.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string bytes = GenomeBytes().Gene({.type = 3}).End().bytes();
  // The whole file goes into the pipe before the load starts, so the reader finds complete data
  // even though the writer stays open.
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // The load runs on its own thread so that a load stuck on the pipe shows up as a timeout instead
  // of hanging the test.
  auto load = std::async(std::launch::async, [&]() -> std::string {
    try {
      // The path under /proc/self/fd names the pipe's read end as a file path.
      Genome("/proc/self/fd/" + std::to_string(fds[0]));
      return "loaded";
    } catch (const Genome::Err& e) {
      return e.what();
    }
  });
  const bool finished = load.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  close(fds[1]);  // lets a load that kept reading see the end, so the test ends
  EXPECT_TRUE(finished) << "the load waited on the pipe";
  EXPECT_EQ(load.get(), "Couldn't open file");
  // The read end is closed only after get() has returned, when the load has finished with it.
  close(fds[0]);
}

TEST(GenomeTest, MalformedFilesFailWithTheirMessage) {
  // This holds the cookie and one complete record with no end marker. The cases below reuse it as
  // a prefix and as a file that is missing its end.
  const std::string oneGene = GenomeBytes().Gene({.type = 2, .subtype = 2, .id = 1}).bytes();
  struct Case {
    std::string bytes;
    const char* message;
  };
  // The cookie check is case-sensitive, and so is the check on the token after each record, which
  // must be "gene" or "gend". The unknown-kind cases use type/subtype pairs that have no table
  // entry. The truncated cases end in a token, a header or a body, or before the end marker. The
  // last case gives a header and 120 zero bytes, which this test expects to be too few for that
  // record.
  const Case cases[] = {
      {"", kCookieMissing},
      {"dn", kCookieMissing},
      {"DNA3gend", kCookieMissing},
      {"dna4gend", kCookieMissing},
      {GenomeBytes(false).Gene({.type = 2}).End().bytes(), kCookieMissing},
      {"dna3genx", kExpectedGene},
      {"dna3GENE", kExpectedGene},
      {"dna3gen3", kExpectedGene},
      {oneGene + "GEND", kExpectedGene},
      {GenomeBytes().Gene({.type = 3, .subtype = 1}).End().bytes(), kUnknownKind},
      {GenomeBytes().Gene({.type = 4}).End().bytes(), kUnknownKind},
      {oneGene + GenomeBytes(false).Gene({.type = 0, .subtype = 3}).End().bytes(), kUnknownKind},
      // The file ends before the end marker or inside a record.
      {"dna3", kTruncated},
      {"dna3ge", kTruncated},
      {"dna3gen", kTruncated},
      {"dna3gene", kTruncated},
      {"dna3gene\x02\x01\x00", kTruncated},
      {oneGene.substr(0, oneGene.size() - 1), kTruncated},
      {oneGene, kTruncated},
      {oneGene + "gen", kTruncated},
      {"dna3gene" + std::string("\x00\x00\x01\x00\x00\x00\x00\x00", 8) + std::string(120, '\0'), kTruncated},
  };
  for (const Case& c : cases) {
    // PrintToString shows binary bytes escaped when an assertion fails.
    EXPECT_EQ(LoadError(c.bytes), c.message) << "file bytes: " << ::testing::PrintToString(c.bytes);
  }
}

TEST(GenomeTest, EveryShortenedFileFailsAsTruncated) {
  const std::string whole = GenomeBytes()
                                .Gene({.type = 2, .subtype = 2, .id = 1, .fill = 'g'})
                                .Gene({.type = 3, .subtype = 0, .id = 2, .fill = 'e'})
                                .Gene({.type = 1, .subtype = 4, .id = 3}, "nd")
                                .End()
                                .bytes();
  testsupport::TestFolder dir;
  ASSERT_EQ(LoadError(whole, dir), "");
  // A prefix of fewer than 4 bytes cannot hold the cookie, while every longer prefix fails as
  // truncated. For example, size 3 ("dna") reports the missing cookie and size 4 ("dna3") reports
  // truncation.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_EQ(LoadError(whole.substr(0, size), dir), size < 4 ? kCookieMissing : kTruncated)
        << "size " << size;
  }
}

TEST(GenomeTest, UnopenableFilesFail) {
  if (testsupport::kOnWindows) GTEST_SKIP() << "Windows has no FIFOs and no /dev/zero to refuse";
  testsupport::TestFolder dir;
  // A FIFO without a writer would block an ordinary open for ever, and a
  // device such as /dev/zero never ends: neither is a genome file.
  const std::string fifo = (dir.path() / "fifo.gen").string();
  // No writer is ever opened on the FIFO, so an open that waited for one would never return.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The paths are a missing file, the folder itself, an empty path, the FIFO and /dev/zero. Each
  // must give the same open error.
  for (const std::string& path : {(dir.path() / "missing.gen").string(), dir.path().string(), std::string(),
                                  fifo, std::string("/dev/zero")}) {
    try {
      Genome genome(path);
      ADD_FAILURE() << "loaded " << path;
    } catch (const Genome::Err& e) {
      EXPECT_STREQ(e.what(), "Couldn't open file") << path;
    }
  }
}

TEST(GenomeTest, ReadErrorIsNotMistakenForAShortFile) {
  // Reading this process's memory from address 0 fails with an I/O error.
  try {
    // Loading must report "read failed" here, which tells a failed read apart from an end of file
    // that would be reported as truncation.
    Genome genome("/proc/self/mem");
    ADD_FAILURE() << "loaded /proc/self/mem";
  } catch (const Genome::Err& e) {
    EXPECT_STREQ(e.what(), "Error loading genome (read failed)");
  }
}

}  // namespace
}  // namespace genome

/*
 * Exercises SyntaxDescription and the vocabulary functions of SyntaxVocabulary.h. The test files
 * are built byte by byte with the testing Int32, String and File helpers, or saved from the Sample
 * description. Each fixture test writes into its own TestFolder through TempPath, so files from
 * one test never reach another. Failure tests first load a good description, then compare every
 * table, the title and both lists with a copy. The fuzz and memory tests check that bad counts end
 * in a refused load, not a crash or a huge allocation.
 */
#include "archive/SyntaxDescription.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <cstdio>
#include <fstream>
#include <random>

#include "archive/SyntaxVocabulary.h"
#include "archive/testing/ArchiveFiles.h"
#include "testsupport/TestFolder.h"

namespace archive {

namespace {

using testing::Int32;
using testing::String;

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next Load, and binary mode writes them unchanged.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The help text comes from the name, so a round trip also compares help; category and reserved
// keep their default 0.
SyntaxEntry Entry(std::int32_t kind, std::int32_t number, const std::string& name, const std::string& types,
                  const std::string& names = "", std::int32_t subtable = 0) {
  SyntaxEntry entry;
  entry.kind = kind;
  entry.number = number;
  entry.name = name;
  entry.argumentTypes = types;
  entry.argumentNames = names;
  entry.subtable = subtable;
  entry.help = "help of " + name;
  return entry;
}

// A description with a command table holding a namespace word, a few
// value tables and the "DBG:" table.
SyntaxDescription Sample() {
  // Sixteen tables make table 15 exist. NEW: points at table 6, which stays empty, and far: points
  // at table 99, beyond all tables.
  SyntaxDescription d;
  d.title = "Sample";
  d.categoryNames = {"Flow", "Agents"};
  d.otherNames = {"other"};
  d.tables.resize(16);
  // Two entries are named targ and only the first takes an agent, which tells the tests which one
  // a lookup returned. The entry with an empty name checks that such a name never matches.
  d.tables[kCommandTable] = {Entry(0, 0, "targ", "a", "agent"),
                             Entry(0, 1, "DBG:", "*", "subcommand", 15),
                             Entry(0, 2, "targ", "", ""),
                             Entry(0, 3, "", "", ""),
                             Entry(0, 4, "NEW:", "*", "subcommand", 6),
                             Entry(0, 5, "far:", "*", "x", 99)};
  d.tables[kIntegerTable] = {Entry(1, 0, "unid", "")};
  d.tables[kAgentTable] = {Entry(5, 0, "agnt", "i", "id"), Entry(5, 1, "null", "")};
  d.tables[kDebugTable] = {Entry(15, 0, "tock", ""), Entry(15, 1, "tack", "a", "agent")};
  return d;
}

// The file content after the archive version, for a description with
// one table holding one entry.
std::string OneEntryContent(std::int32_t format) {
  // After the format come the title, one category, zero other names and one table holding one
  // entry. Then come the nine entry fields in file order: number 7, name, types, reserved 0,
  // subtable 0, argument names, category 0, help, and kind 0.
  return Int32(format) + String("Title") + Int32(1) + String("Cat") + Int32(0) + Int32(1) + Int32(1) +
         Int32(7) + String("outv") + String("d") + Int32(0) + Int32(0) + String("value") + Int32(0) +
         String("Prints.") + Int32(0);
}

// Every test's files live in a folder of its own, removed afterwards.
class SyntaxDescriptionTest : public ::testing::Test {
 protected:
  std::string TempPath(const std::string& name) const { return folder_.Path(name); }

 private:
  testsupport::TestFolder folder_{"syntax_description"};
};

TEST_F(SyntaxDescriptionTest, LoadsTheFileLayoutFieldByField) {
  const std::string path = TempPath("layout");
  // An archive version of 12 is 3 or more, so the entry fields are read.
  WriteFile(path, testing::File(Int32(12) + OneEntryContent(6)));
  SyntaxDescription d;
  ASSERT_TRUE(d.Load(path));
  EXPECT_EQ(d.title, "Title");
  EXPECT_EQ(d.categoryNames, std::vector<std::string>{"Cat"});
  EXPECT_TRUE(d.otherNames.empty());
  ASSERT_EQ(d.tables.size(), 1u);
  ASSERT_EQ(d.tables[0].size(), 1u);
  SyntaxEntry expected;
  expected.number = 7;
  expected.name = "outv";
  expected.argumentTypes = "d";
  expected.argumentNames = "value";
  expected.help = "Prints.";
  expected.kind = 0;
  EXPECT_EQ(d.tables[0][0], expected);
}

TEST_F(SyntaxDescriptionTest, SaveThenLoadRoundTripsEverything) {
  const std::string path = TempPath("roundtrip");
  const SyntaxDescription written = Sample();
  ASSERT_TRUE(written.Save(path));
  SyntaxDescription read;
  ASSERT_TRUE(read.Load(path));
  EXPECT_EQ(read.title, written.title);
  EXPECT_EQ(read.categoryNames, written.categoryNames);
  EXPECT_EQ(read.otherNames, written.otherNames);
  EXPECT_EQ(read.tables, written.tables);
}

TEST_F(SyntaxDescriptionTest, FindIgnoresCaseAndTakesTheFirstMatch) {
  const SyntaxDescription d = Sample();
  for (const char* name : {"targ", "TARG", "Targ"}) {
    const SyntaxEntry* entry = d.FindCommand(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->argumentTypes, "a") << "the first of two entries named targ";
  }
  // Comparing addresses shows that lookups return pointers into the tables themselves.
  EXPECT_EQ(d.FindIntegerRValue("UNID"), &d.tables[1][0]);
  EXPECT_EQ(d.FindAgentRValue("null"), &d.tables[5][1]);
  EXPECT_EQ(d.FindVariable("unid"), nullptr);
  EXPECT_EQ(d.FindFloatRValue("unid"), nullptr);
  EXPECT_EQ(d.FindStringRValue("unid"), nullptr);
  EXPECT_EQ(d.FindCommand("targx"), nullptr);
  EXPECT_EQ(d.Find("tock", 15), &d.tables[15][0]);
}

TEST_F(SyntaxDescriptionTest, EntriesThatCannotMatch) {
  const SyntaxDescription d = Sample();
  EXPECT_EQ(d.FindCommand(""), nullptr) << "an entry with an empty name never matches";
  // -1 and 16 both lie outside the sixteen tables of Sample.
  EXPECT_EQ(d.Find("targ", -1), nullptr);
  EXPECT_EQ(d.Find("targ", 16), nullptr);

  const SyntaxEntry* debug = d.FindCommand("dbg:");
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(d.FindInSubtable("TACK", *debug), &d.tables[15][1]);
  EXPECT_EQ(d.FindInSubtable("targ", *debug), nullptr);
  EXPECT_EQ(d.FindInSubtable("simp", *d.FindCommand("new:")), nullptr) << "empty subtable";
  EXPECT_EQ(d.FindInSubtable("tock", *d.FindCommand("far:")), nullptr) << "subtable beyond the tables";

  // With only two tables, lookups in tables 4 and 5 must return null instead of indexing past the
  // end.
  SyntaxDescription few;
  few.tables.resize(2);
  few.tables[1] = {Entry(1, 0, "unid", "")};
  EXPECT_NE(few.FindIntegerRValue("unid"), nullptr);
  EXPECT_EQ(few.FindAgentRValue("unid"), nullptr);
  EXPECT_EQ(few.FindStringRValue("unid"), nullptr);
}

TEST_F(SyntaxDescriptionTest, EntriesOfArchivesBeforeVersionThreeStayDefault) {
  const std::string path = TempPath("old");
  // Version 2: the tables hold entry counts but no entry fields.
  WriteFile(path,
            testing::File(Int32(2) + Int32(6) + String("Old") + Int32(0) + Int32(0) + Int32(1) + Int32(2)));
  // In this version 2 data, table count 1 and entry count 2 follow format 6, title Old and two
  // zero list counts, and nothing else follows. The two entries stay default, with kind -1 and an
  // empty name that FindCommand never returns.
  SyntaxDescription d;
  ASSERT_TRUE(d.Load(path));
  ASSERT_EQ(d.tables.size(), 1u);
  EXPECT_EQ(d.tables[0], std::vector<SyntaxEntry>(2));
  EXPECT_EQ(d.tables[0][0].kind, -1);
  EXPECT_EQ(d.FindCommand(""), nullptr);
}

TEST_F(SyntaxDescriptionTest, FailedLoadsLeaveTheDescriptionAsItWas) {
  const std::string good = TempPath("good");
  ASSERT_TRUE(Sample().Save(good));
  const std::string content =
      testing::Plain(std::string(
          std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(good, std::ios::binary)), {}));
  // Dropping the last 10 bytes of the plain content ends the data inside the tables; the other cut
  // truncates the wrapped file itself at 120 bytes.
  const std::string cutTables = content.substr(0, content.size() - 10);
  struct Case {
    const char* name;
    std::string bytes;  // written to the file; "" means no file at all
  };
  // Huge counts must be refused too, including counts of entries that carry no fields in version 2
  // data, where 3 tables of 40000 would make 120000 default entries.
  const Case cases[] = {
      // clang-format off
      {"missing file", ""},
      {"not an archive", "plain text, not an archive at all"},
      {"format 5", testing::File(Int32(12) + OneEntryContent(5))},
      {"format 7", testing::File(Int32(12) + OneEntryContent(7))},
      {"cut inside the tables", testing::File(cutTables)},
      {"cut compressed stream", testing::File(content).substr(0, 120)},
      {"huge table count", testing::File(Int32(12) + Int32(6) + String("T") + Int32(0) + Int32(0) +
                                              Int32(0x7FFFFFFF))},
      {"huge entry count", testing::File(Int32(12) + Int32(6) + String("T") + Int32(0) + Int32(0) + Int32(1) +
                                              Int32(0x10000000))},
      {"huge count of entries without fields",
       testing::File(Int32(2) + Int32(6) + String("T") + Int32(0) + Int32(0) + Int32(1) + Int32(0x10000000))},
      {"many tables of entries without fields",
       testing::File(Int32(2) + Int32(6) + String("T") + Int32(0) + Int32(0) + Int32(3) + Int32(40000) +
                          Int32(40000) + Int32(40000))},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath("bad");
    // Removing the file first gives the missing-file case its empty bytes and no file, and keeps
    // the previous case's file from leaking in.
    std::remove(path.c_str());
    if (!c.bytes.empty()) WriteFile(path, c.bytes);

    SyntaxDescription d;
    ASSERT_TRUE(LoadSyntaxDescription(good, d));
    const SyntaxDescription before = d;
    EXPECT_FALSE(LoadSyntaxDescription(path, d));
    EXPECT_EQ(d.title, before.title);
    EXPECT_EQ(d.categoryNames, before.categoryNames);
    EXPECT_EQ(d.otherNames, before.otherNames);
    EXPECT_EQ(d.tables, before.tables);
    // After the failure, a lookup must still find the first targ, the one that takes an agent.
    ASSERT_NE(d.FindCommand("TARG"), nullptr);
    EXPECT_EQ(d.FindCommand("TARG")->argumentTypes, "a");
    // Load itself, not only LoadSyntaxDescription, must leave the tables unchanged.
    EXPECT_FALSE(d.Load(path));
    EXPECT_EQ(d.tables, before.tables);
    std::remove(path.c_str());
  }
}

TEST_F(SyntaxDescriptionTest, RandomContentNeverCrashesOrHangs) {
  const std::string path = TempPath("random");
  // A fixed seed makes the 300 rounds the same on every run.
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    // A valid start, then random bytes biased towards small counts.
    std::string plain = Int32(12) + Int32(6) + String("T") + Int32(0) + Int32(0) + Int32(random() % 8);
    const size_t tail = random() % 200;
    for (size_t i = 0; i < tail; ++i)
      plain.push_back(static_cast<char>(random() % 4 == 0 ? random() : random() % 3));
    WriteFile(path, testing::File(plain));
    SyntaxDescription d;
    d.title = "before";
    // A successful load is allowed; only a failed one must keep the title.
    if (!d.Load(path)) {
      EXPECT_EQ(d.title, "before");
    }
  }
}

// The most memory the process has held so far, in bytes.
long long PeakMemory() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<long long>(counters.PeakWorkingSetSize);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is taken as kilobytes and turned into bytes.
  return usage.ru_maxrss * 1024LL;
#endif
}

TEST_F(SyntaxDescriptionTest, ATableCountAloneReservesNothing) {
  // 40 million tables would pass the bound of what 200 KB of compressed
  // data could hold, but what follows is noise: the load must fail
  // without having made room for all those tables first.
  std::string plain = Int32(12) + Int32(6) + String("T") + Int32(0) + Int32(0) + Int32(40000000);
  std::mt19937 random(5);
  for (int i = 0; i < 200000; ++i) plain.push_back(static_cast<char>(random()));
  const std::string path = TempPath("noise");
  WriteFile(path, testing::File(plain));
  // The peak only grows, so the difference bounds the most memory the failed load took: under 256
  // << 20, which is 268435456 bytes.
  const long long before = PeakMemory();
  SyntaxDescription d;
  EXPECT_FALSE(d.Load(path));
  EXPECT_LT(PeakMemory() - before, 256LL << 20);
}

// The program's description is shared by the whole test program, so this test sees what earlier
// loads left. A failed load must keep the agnt entry from the first load.
TEST_F(SyntaxDescriptionTest, ProgramDescriptionStartsEmptyAndKeepsItsContentOnFailure) {
  const std::string good = TempPath("program");
  ASSERT_TRUE(Sample().Save(good));
  EXPECT_TRUE(LoadSyntaxDescription(good));
  EXPECT_NE(ProgramSyntaxDescription().FindAgentRValue("agnt"), nullptr);
  EXPECT_FALSE(LoadSyntaxDescription(TempPath("no_such_file")));
  EXPECT_NE(ProgramSyntaxDescription().FindAgentRValue("agnt"), nullptr);
}

TEST(SyntaxVocabularyTest, TableWordsAndArgumentTypeWords) {
  // 28 and -1 have no word of their own, and PRT: is the word of both 13 and 27.
  const std::pair<std::int32_t, const char*> tables[] = {
      // clang-format off
      {0, "command"}, {1, "integer"}, {2, "variable"}, {3, "float"}, {4, "string"}, {5, "agent"},
      {6, "NEW:"},    {7, "MESG"},    {12, "GIDS"},    {13, "PRT:"}, {14, "PAT:"},  {15, "DBG:"},
      {16, "BRN:"},   {18, "PRAY"},   {21, "FILE"},    {24, "HIST"}, {27, "PRT:"},  {28, "unknown"},
      {-1, "unknown"},
      // clang-format on
  };
  for (const auto& [table, word] : tables) EXPECT_STREQ(SyntaxTableWord(table), word) << table;
  EXPECT_EQ(SyntaxTableResultType(18), SyntaxResultType::kInteger);
  EXPECT_EQ(SyntaxTableResultType(24), SyntaxResultType::kString);
  EXPECT_EQ(SyntaxTableResultType(15), SyntaxResultType::kCommand);
  EXPECT_EQ(SyntaxTableResultType(28), SyntaxResultType::kUnknown);

  const std::pair<char, const char*> letters[] = {
      // clang-format off
      {'v', "variable"}, {'i', "integer"},     {'f', "float"}, {'d', "decimal"},   {'s', "string"},
      {'a', "agent"},    {'m', "anything"},    {'b', "byte-string"}, {'#', "label"}, {'c', "condition"},
      {'*', "subcommand"}, {'I', "unknown"}, {'S', "unknown"}, {'-', "unknown"},   {'x', "unknown"},
      // clang-format on
  };
  for (const auto& [letter, word] : letters) EXPECT_STREQ(ArgumentTypeWord(letter), word) << letter;

  // Tables from 6 on put the table's word before the name, table 40 has no word and gives unknown,
  // and a negative table gives the bare name.
  EXPECT_EQ(SyntaxDisplayName(0, "targ"), "targ");
  EXPECT_EQ(SyntaxDisplayName(6, "simp"), "NEW: simp");
  EXPECT_EQ(SyntaxDisplayName(40, "what"), "unknown what");
  EXPECT_EQ(SyntaxDisplayName(-1, "what"), "what");
}

}  // namespace

}  // namespace archive

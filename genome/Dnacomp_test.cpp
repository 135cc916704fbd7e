#include "genome/Dnacomp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "genome/testing/GenomeFiles.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/InProcessProgram.h"
#include "testsupport/TestFolder.h"

namespace genome {
namespace {

using testing::GenomeBytes;

const char kBannerAndUsage[] = "dnacomp (version 0.1)\nusage: dnacomp file1.gen file2.gen\n";

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string Section(const std::string& name) { return "--------------- " + name + " ---------------------"; }

// What one run of dnacomp wrote and returned.
using Outcome = testsupport::ProgramRun;

Outcome RunLibrary(const std::vector<std::string>& args) {
  return testsupport::RunInProcess(RunDnacomp, args);
}

// Runs the dnacomp program itself.
Outcome RunProgram(const std::vector<std::string>& args) {
  Outcome run = testsupport::RunProgram("dnacomp", args);
  EXPECT_TRUE(run.ended) << run.err;
  return run;
}

void ExpectOutcome(const Outcome& run, int status, const std::string& out, const std::string& err) {
  EXPECT_EQ(run.out, out);
  EXPECT_EQ(run.err, err);
  EXPECT_EQ(run.status, status);
}

// Two genomes that differ in every way the report shows: a changed reaction,
// a gene only in each file, a gene moved within its organ (not reported), a
// gene moved behind another organ gene, a repeated id whose second gene is
// never looked at, and genus bodies that differ where the description cannot
// show it.
class DnacompReportTest : public ::testing::Test {
 protected:
  DnacompReportTest() {
    const std::string reaction("\x01\x0c\x01\x0d\x02\x0e\x00\x00", 8);
    first = dir.Write("first.gen", GenomeBytes()
                                       .Gene({.type = 2, .subtype = 1, .id = 1, .fill = 1})  // 0 genus
                                       .Gene({.type = 1, .subtype = 2, .id = 3}, reaction + "\x80")  // 1
                                       .Gene({.type = 2, .subtype = 3, .id = 2})                     // 2 pose
                                       .Gene({.type = 3, .subtype = 0, .id = 0})              // 3 organ
                                       .Gene({.type = 2, .subtype = 0, .id = 9})              // 4 stimls
                                       .Gene({.type = 3, .subtype = 0, .id = 1})              // 5 organ
                                       .Gene({.type = 2, .subtype = 6, .id = 5, .fill = 3})   // 6 pigmnt
                                       .Gene({.type = 2, .subtype = 6, .id = 5, .fill = 9})   // 7 same id
                                       .Gene({.type = 1, .subtype = 4, .id = 4}, "\x01\x02")  // 8 conc
                                       .Gene({.type = 2, .subtype = 1, .id = 2, .fill = 0})   // 9 genus
                                       .End()
                                       .bytes());
    second = dir.Write("second.gen", GenomeBytes()
                                         .Gene({.type = 2, .subtype = 3, .id = 2})             // 0 pose
                                         .Gene({.type = 2, .subtype = 1, .id = 1, .fill = 1})  // 1 genus
                                         .Gene({.type = 1, .subtype = 2, .id = 3}, reaction + "\x40")  // 2
                                         .Gene({.type = 3, .subtype = 0, .id = 0})             // 3 organ
                                         .Gene({.type = 3, .subtype = 0, .id = 1})             // 4 organ
                                         .Gene({.type = 2, .subtype = 0, .id = 9})             // 5 stimls
                                         .Gene({.type = 2, .subtype = 6, .id = 5, .fill = 3})  // 6 pigmnt
                                         .Gene({.type = 2, .subtype = 1, .id = 0})             // 7 genus
                                         .Gene({.type = 2, .subtype = 1, .id = 2, .fill = 1})  // 8 genus
                                         .Gene({.type = 2, .subtype = 1, .id = 1, .fill = 7})  // 9 same id
                                         .End()
                                         .bytes());
    expectedReport = Joined({
        Section("brlobe"),
        Section("borgan"),
        Section("btract"),
        Section("recptr"),
        Section("emittr"),
        Section("reactn"),
        "1< [ 0  3 0 bab ---------- 0 0] 1chem12+1chem13-->2chem14+0chem0 (rate=128)",
        "2> [ 0  3 0 bab ---------- 0 0] 1chem12+1chem13-->2chem14+0chem0 (rate=64)",
        Section("hflife"),
        Section("conc  "),
        "8< only in " + first,
        Section("nuemtr"),
        Section("stimls"),
        "4< [ 1  9 0 bab ---------- 0 0]",
        "5> [ 2  9 0 bab ---------- 0 0]",
        Section("genus "),
        "7< only in " + second,
        "9< [ 2  2 0 bab ---------- 0 0]",
        "8> [ 2  2 0 bab ---------- 0 0]",
        Section("appear"),
        Section("pose  "),
        Section("gait  "),
        Section("insnct"),
        Section("pigmnt"),
        Section("pbleed"),
        Section("facexp"),
        Section("organ "),
        "10 unique IDs checked, 5 differences",
    });
  }

  testsupport::TestFolder dir;
  std::string first;
  std::string second;
  std::string expectedReport;
};

TEST_F(DnacompReportTest, WholeReportLineByLine) {
  {
    SCOPED_TRACE("library");
    ExpectOutcome(RunLibrary({first, second}), 0, expectedReport, "");
  }
  SCOPED_TRACE("program");
  ExpectOutcome(RunProgram({first, second}), 0, expectedReport, "");
}

TEST_F(DnacompReportTest, ArgumentsAfterTheSecondFileAreIgnored) {
  EXPECT_EQ(RunLibrary({first, second, "--quiet", "junk"}).out, expectedReport);
}

TEST_F(DnacompReportTest, QuietWritesTheSummaryAndTellsByExitStatus) {
  ExpectOutcome(RunLibrary({"--quiet", first, second}), 1, "10 unique IDs checked, 5 differences\n", "");
  ExpectOutcome(RunLibrary({"--quiet", second, second}), 0, "9 unique IDs checked, 0 differences\n", "");
  ExpectOutcome(RunLibrary({"--quiet", first, (dir.path() / "none.gen").string()}), 2, "",
                "ERROR: Couldn't open file\n");
}

TEST_F(DnacompReportTest, QuietOnlyCountsAsTheFirstArgument) {
  // In second place it is a file name like any other.
  ExpectOutcome(RunLibrary({first, "--quiet"}), kExitTrouble, "", "ERROR: Couldn't open file\n");
}

// Trouble ends with status 2, as cmp and diff end, so that a script can tell
// it from a clean comparison.
TEST_F(DnacompReportTest, LoadFailuresWriteOnlyTheErrorLineAndEndWithTrouble) {
  const std::string missing = (dir.path() / "missing.gen").string();
  const std::string notGenome = dir.Write("text.gen", "hello, world");
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {{missing, second}, "ERROR: Couldn't open file\n"},
      {{missing, missing}, "ERROR: Couldn't open file\n"},
      // The second file is not read after the first failed.
      {{notGenome, missing}, "ERROR: Not a genfile ('dna3' cookie missing)\n"},
      {{first, notGenome}, "ERROR: Not a genfile ('dna3' cookie missing)\n"},
      {{first, dir.Write("cut.gen", "dna3gene")}, "ERROR: Error loading genome (file is truncated)\n"},
  };
  for (const Case& c : cases) {
    ExpectOutcome(RunLibrary(c.args), kExitTrouble, "", c.err);
  }
}

TEST(DnacompTest, TooFewArgumentsShowBannerAndUsage) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"one.gen"}, {"--quiet", "one.gen"}}) {
    ExpectOutcome(RunLibrary(args), args.empty() || args[0] != "--quiet" ? 0 : 2, "", kBannerAndUsage);
  }
}

// A stream buffer that fails every write, so that writing the report throws
// an exception other than Genome::Err.
class BrokenBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(DnacompReportTest, OtherFailuresWhileComparingSayBugger) {
  BrokenBuffer broken;
  std::ostream out(&broken);
  out.exceptions(std::ios::badbit);
  std::ostringstream err;
  std::istringstream in;
  EXPECT_EQ(RunDnacomp({first, second}, in, out, err), kExitTrouble);
  EXPECT_EQ(err.str(), "bugger.\n");
}

// The program itself, end to end.

TEST_F(DnacompReportTest, ProgramMissingFirstFile) {
  ExpectOutcome(RunProgram({(dir.path() / "missing.gen").string(), second}), kExitTrouble, "",
                "ERROR: Couldn't open file\n");
}

TEST_F(DnacompReportTest, ProgramQuietExitStatus) {
  EXPECT_EQ(RunProgram({"--quiet", first, second}).status, 1);
  EXPECT_EQ(RunProgram({"--quiet", first, first}).status, 0);
  EXPECT_EQ(RunProgram({"--quiet", first}).status, 2);
}

TEST(DnacompTest, ProgramUsage) {
  ExpectOutcome(RunProgram({"only-one.gen"}), 0, "", kBannerAndUsage);
  EXPECT_EQ(DnacompUsageText(), kBannerAndUsage);  // what --help shows, on standard output
}

}  // namespace
}  // namespace genome

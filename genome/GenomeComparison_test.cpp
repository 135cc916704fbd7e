/*
 * Tests the comparison report end to end. Genomes are written as files in a temporary folder,
 * loaded, and compared into an ostringstream or into a stream whose buffer records each flush. The
 * expected text is built from the nineteen fixed section lines plus the summary, so any change to
 * section order, name padding or summary wording fails here.
 */
#include "genome/GenomeComparison.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "genome/testing/GenomeFiles.h"
#include "testsupport/TestFolder.h"

namespace genome {
namespace {

using testing::GenomeBytes;

// Names shorter than six characters keep their trailing blanks, so "conc  " is followed by the
// tail's own blank.
const std::vector<std::string> kSectionLines = {
    "--------------- brlobe ---------------------", "--------------- borgan ---------------------",
    "--------------- btract ---------------------", "--------------- recptr ---------------------",
    "--------------- emittr ---------------------", "--------------- reactn ---------------------",
    "--------------- hflife ---------------------", "--------------- conc   ---------------------",
    "--------------- nuemtr ---------------------", "--------------- stimls ---------------------",
    "--------------- genus  ---------------------", "--------------- appear ---------------------",
    "--------------- pose   ---------------------", "--------------- gait   ---------------------",
    "--------------- insnct ---------------------", "--------------- pigmnt ---------------------",
    "--------------- pbleed ---------------------", "--------------- facexp ---------------------",
    "--------------- organ  ---------------------",
};

// Each line gets its "\n", matching the writer's one newline per line.
std::string Joined(std::vector<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A genome of several kinds with a repeated (kind, id) pair: 6 genes, 5 pairs.
const std::string kSomeGenome = GenomeBytes()
                                    .Gene({.type = 0, .subtype = 0, .id = 255, .fill = 1})
                                    .Gene({.type = 3, .subtype = 0, .id = 0})
                                    .Gene({.type = 1, .subtype = 3, .id = 0, .fill = 200})
                                    .Gene({.type = 2, .subtype = 1, .id = 7, .fill = 1})
                                    .Gene({.type = 2, .subtype = 1, .id = 7, .fill = 2})
                                    .Gene({.type = 2, .subtype = 8, .id = 7})
                                    .End()
                                    .bytes();

TEST(GenomeComparisonTest, AGenomeComparedWithItselfShowsOnlySections) {
  testsupport::TestFolder dir;
  // Two separate files hold the same bytes. Every pair matches, so no difference lines appear.
  const Genome a(dir.Write("a.gen", kSomeGenome));
  const Genome b(dir.Write("b.gen", kSomeGenome));
  std::ostringstream out;
  const ComparisonCounts counts = CompareGenomes(a, b, out);
  std::vector<std::string> expected = kSectionLines;
  expected.push_back("5 unique IDs checked, 0 differences");
  EXPECT_EQ(out.str(), Joined(expected));
  EXPECT_EQ(counts.idsChecked, 5);
  EXPECT_EQ(counts.differences, 0);
}

TEST(GenomeComparisonTest, TwoEmptyGenomes) {
  testsupport::TestFolder dir;
  // Cookie and end marker with no genes between them, which gives no pairs at all.
  const Genome a(dir.Write("a.gen", "dna3gend"));
  std::ostringstream out;
  // Comparing a genome with itself still writes all nineteen section lines.
  CompareGenomes(a, a, out);
  std::vector<std::string> expected = kSectionLines;
  expected.push_back("0 unique IDs checked, 0 differences");
  EXPECT_EQ(out.str(), Joined(expected));
}

TEST(GenomeComparisonTest, SummaryOnlyCountsTheSameAsTheFullReport) {
  testsupport::TestFolder dir;
  const Genome a(dir.Write("a.gen", kSomeGenome));
  const Genome empty(dir.Write("b.gen", "dna3gend"));
  std::ostringstream full;
  std::ostringstream summary;
  const ComparisonCounts fullCounts = CompareGenomes(a, empty, full);
  const ComparisonCounts summaryCounts = CompareGenomes(a, empty, summary, ReportDetail::kSummaryOnly);
  // Against an empty genome, all five pairs of kSomeGenome exist only in a, so each one is a
  // difference.
  EXPECT_EQ(summary.str(), "5 unique IDs checked, 5 differences\n");
  // The full report must end with exactly the summary-only output.
  EXPECT_EQ(full.str().substr(full.str().size() - summary.str().size()), summary.str());
  EXPECT_EQ(fullCounts.idsChecked, summaryCounts.idsChecked);
  EXPECT_EQ(fullCounts.differences, summaryCounts.differences);
}

// Records the text that reaches it at each flush.
class FlushRecorder : public std::stringbuf {
 public:
  std::vector<std::string> flushed;

 protected:
  // std::ostream::flush reaches the buffer through pubsync. Each call here captures what was
  // written since the last flush and then empties the buffer.
  int sync() override {
    flushed.push_back(str());
    str("");
    return 0;
  }
};

TEST(GenomeComparisonTest, EveryLineIsFlushedOnItsOwn) {
  testsupport::TestFolder dir;
  const Genome a(dir.Write("a.gen", kSomeGenome));
  const Genome b(dir.Write("b.gen", GenomeBytes().Gene({.type = 2, .subtype = 1, .id = 7}).End().bytes()));
  FlushRecorder recorder;
  std::ostream out(&recorder);
  CompareGenomes(a, b, out);
  // Nothing is left in the buffer after the comparison, so no text went out without a flush.
  EXPECT_EQ(recorder.str(), "");
  // 19 section lines, 6 detail lines and the summary. The detail lines are four "only in" lines
  // for the pairs b lacks and two lines for genus id 7, which both genomes have and which differ.
  ASSERT_EQ(recorder.flushed.size(), 19u + 6u + 1u);
  for (const std::string& piece : recorder.flushed) {
    // The first newline must be the last character, so each flush carries exactly one line.
    EXPECT_EQ(piece.find('\n'), piece.size() - 1) << piece;
  }
}

}  // namespace
}  // namespace genome

/*
 * Compares two loaded genomes by matching, for each kind-table row and each id, the first gene of
 * that kind and id in each file. FirstGenes builds that lookup once per genome. CompareGenomes
 * then walks the rows in table order and ids 0 to 255, counting the pairs present in either genome
 * and the pairs that differ. It passes report lines to a LineWriter that is muted in summary-only
 * mode, so both modes count alike, and the summary line is always written.
 */
#include "genome/GenomeComparison.h"

#include <array>
#include <string>
#include <vector>

#include "genome/GeneKinds.h"

namespace genome {
namespace {

constexpr int kIdCount = 256;
constexpr std::string_view kSectionLead = "--------------- ";
constexpr std::string_view kSectionTail = " ---------------------";
constexpr std::string_view kOnlyIn = "< only in ";
constexpr std::string_view kFirstMark = "< ";
constexpr std::string_view kSecondMark = "> ";
constexpr std::string_view kSummaryMiddle = " unique IDs checked, ";
constexpr std::string_view kSummaryTail = " differences";

// For each kind-table row and id, the first gene of that kind and id in
// file order, or nullptr.
class FirstGenes {
 public:
  // 19 rows by 256 ids gives 4864 slots, one per pair. The slot for row r and id i sits at
  // r*256+i, so the organ row 18 with id 0 is slot 4608.
  explicit FirstGenes(const Genome& genome) : slots_(kKindCount * kIdCount, nullptr) {
    const GeneKind* firstKind = KindTable().data();
    for (const auto& gene : genome.genes()) {
      const GeneKind* kind = FindKind(gene->type(), gene->subtype());
      if (kind == nullptr) continue;  // a loaded genome only holds known kinds
      // Subtracting the table's start turns FindKind's pointer into a row number. This works
      // because FindKind points into the table itself.
      const Gene*& slot = slots_[static_cast<std::size_t>(kind - firstKind) * kIdCount + gene->id()];
      // Only the first gene in file order fills a slot, so later genes of the same kind and id are
      // never compared.
      if (slot == nullptr) slot = gene.get();
    }
  }

  // row must be below kKindCount, and id must lie between 0 and 255.
  const Gene* Find(std::size_t row, int id) const { return slots_[row * kIdCount + id]; }

 private:
  std::vector<const Gene*> slots_;
};

// Writes one report line and flushes it.
class LineWriter {
 public:
  LineWriter(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}

  void Write(const std::string& line) {
    if (!enabled_) return;
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.put('\n');
    // Flushing after every line puts each line out as soon as it is written.
    out_.flush();
  }

 private:
  std::ostream& out_;
  bool enabled_;
};

std::string IndexLine(const Gene& gene, std::string_view mark) {
  std::string line;
  // The index has no width, so index 5 with the first mark gives "5< ".
  AppendNumber(line, gene.index());
  line += mark;
  return line;
}

}  // namespace

ComparisonCounts CompareGenomes(const Genome& a, const Genome& b, std::ostream& out, ReportDetail detail) {
  const FirstGenes firstA(a);
  const FirstGenes firstB(b);
  LineWriter details(out, detail == ReportDetail::kFull);
  ComparisonCounts counts;

  for (std::size_t row = 0; row < kKindCount; ++row) {
    std::string section(kSectionLead);
    section += KindTable()[row].name;
    section += kSectionTail;
    details.Write(section);

    for (int id = 0; id < kIdCount; ++id) {
      const Gene* geneA = firstA.Find(row, id);
      const Gene* geneB = firstB.Find(row, id);
      if (geneA == nullptr && geneB == nullptr) continue;
      ++counts.idsChecked;
      // A pair that is counted here but found in only one genome falls through and counts as a
      // difference.
      if (geneA != nullptr && geneB != nullptr && geneA->Equals(*geneB)) continue;
      ++counts.differences;
      // Counting is already done above, so summary-only mode reaches the same totals without
      // building any line.
      if (detail != ReportDetail::kFull) continue;

      if (geneB == nullptr || geneA == nullptr) {
        // When B lacks the pair, the line shows A's gene index and A's name. Otherwise it shows
        // B's.
        const bool inA = geneB == nullptr;
        details.Write(IndexLine(inA ? *geneA : *geneB, kOnlyIn) + (inA ? a : b).name());
        continue;
      }
      std::string lineA = IndexLine(*geneA, kFirstMark);
      geneA->Describe(lineA);
      details.Write(lineA);
      std::string lineB = IndexLine(*geneB, kSecondMark);
      geneB->Describe(lineB);
      details.Write(lineB);
    }
  }

  std::string summary;
  AppendNumber(summary, counts.idsChecked);
  summary += kSummaryMiddle;
  AppendNumber(summary, counts.differences);
  summary += kSummaryTail;
  // A writer of its own that is always enabled, so the summary appears in both modes.
  LineWriter(out, true).Write(summary);
  return counts;
}

}  // namespace genome

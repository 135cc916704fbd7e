#pragma once

#include <ostream>

#include "genome/Genome.h"

namespace genome {

// What a comparison found.
struct ComparisonCounts {
  // (kind, id) pairs that occur in at least one of the two genomes.
  int idsChecked = 0;
  // Pairs that only one genome has, or whose genes differ.
  int differences = 0;
};

enum class ReportDetail {
  kFull,         // section lines, difference lines and the summary line
  kSummaryOnly,  // the summary line alone
};

// Compares `a` with `b` kind by kind (in kind-table order) and id by id (0 to
// 255), matching the first gene of each kind and id in each genome; later
// genes with the same kind and id are not looked at. Writes the report to
// `out`, every line ended by "\n" and flushed at once:
//   per kind   "--------------- " name " ---------------------"
//   one only   index "< only in " genome name
//   differ     indexA "< " description of A's gene, then
//              indexB "> " description of B's gene
//   at the end idsChecked " unique IDs checked, " differences " differences"
// Returns the counts of the summary line.
ComparisonCounts CompareGenomes(const Genome& a, const Genome& b, std::ostream& out,
                                ReportDetail detail = ReportDetail::kFull);

}  // namespace genome

/*
 * Runs the dnacomp command: drops a leading quiet option, checks that two file names remain, loads
 * both genomes and hands them to CompareGenomes, which writes the report to out. Every error line
 * goes through ErrorLine, which flushes out first so that report and error lines keep their order.
 * Quiet mode changes both the report detail and what the exit status means.
 */
#include "genome/Dnacomp.h"

#include <optional>
#include <span>
#include <string>

#include "genome/Genome.h"
#include "genome/GenomeComparison.h"

namespace genome {
namespace {

constexpr int kVersionMajor = 0;
constexpr int kVersionMinor = 1;
constexpr std::string_view kBannerLead = "dnacomp (version ";
constexpr std::string_view kUsage = "usage: dnacomp file1.gen file2.gen";
constexpr std::string_view kErrorLead = "ERROR: ";
constexpr std::string_view kUnexpectedFailure = "bugger.";
constexpr std::string_view kQuietOption = "--quiet";

// Writes one line to the error stream, after whatever the report holds.
// A report stream that has already failed does not stop the line.
void ErrorLine(std::ostream& out, std::ostream& err, std::string_view line) {
  try {
    out.flush();
  } catch (...) {
  }
  err << line << '\n';
  err.flush();
}

std::string BannerLine() {
  return std::string(kBannerLead) + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + ")";
}

}  // namespace

std::string DnacompUsageText() { return BannerLine() + "\n" + std::string(kUsage) + "\n"; }

int RunDnacomp(const std::vector<std::string>& arguments, std::istream& /*in*/, std::ostream& out,
               std::ostream& err) {
  std::span<const std::string> args(arguments);
  // The option counts only in first place; in {"a.gen", "--quiet"} it is taken as the second file
  // name.
  const bool quiet = !args.empty() && args.front() == kQuietOption;
  if (quiet) args = args.subspan(1);

  if (args.size() < 2) {
    ErrorLine(out, err, BannerLine());
    ErrorLine(out, err, kUsage);
    // Without quiet, the usage case ends with status 0.
    return quiet ? kExitTrouble : 0;
  }

  try {
    const Genome a{args[0]};
    // This is built only after the first genome loaded, so a bad first file stops the run before
    // the second is opened.
    const Genome b{args[1]};
    const ComparisonCounts counts =
        CompareGenomes(a, b, out, quiet ? ReportDetail::kSummaryOnly : ReportDetail::kFull);
    // A full report returns 0 even when the genomes differ.
    if (!quiet) return 0;
    return counts.differences == 0 ? kExitSame : kExitDifferent;
  } catch (const Genome::Err& e) {
    ErrorLine(out, err, std::string(kErrorLead) + e.what());
  } catch (...) {
    ErrorLine(out, err, kUnexpectedFailure);
  }
  return kExitTrouble;
}

}  // namespace genome

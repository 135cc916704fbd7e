#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace genome {

// Exit statuses of dnacomp. A full report ends with 0 whether or not the
// genomes differ; only --quiet tells that through the status. Trouble (a
// file that cannot be loaded, any other failure) ends with 2 in both modes,
// as cmp and diff end; the usage text ends with 0, or 2 with --quiet.
inline constexpr int kExitSame = 0;
inline constexpr int kExitDifferent = 1;  // --quiet: the genomes differ
inline constexpr int kExitTrouble = 2;    // a load or comparison failed; with --quiet also the
                                          // usage case; also a failure that escapes the run
                                          // (see RunProgramMain)

// The whole dnacomp program, given its arguments without the program name
// (standard input is not read):
//   [--quiet] file1 file2 [ignored...]
// Loads file1, then file2 (not when file1 failed), and writes the comparison
// report (GenomeComparison.h) to `out`. With fewer than two files it writes
// the banner and usage lines to `err`. A load failure writes "ERROR: " and
// the message to `err`; any other failure while loading or comparing writes
// "bugger.". Lines already written stay written. `out` is flushed before
// anything is written to `err`, and every line is flushed at once.
//
// "--quiet" is recognised only as the first argument. It keeps only the
// summary line of the report and returns kExitSame, kExitDifferent or
// kExitTrouble. Without it the result is 0, or kExitTrouble after a
// failure.
int RunDnacomp(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// The banner and usage lines, as the usage case writes them.
std::string DnacompUsageText();

}  // namespace genome

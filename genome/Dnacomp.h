#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace genome {

// Exit statuses of dnacomp. The default report always ends with 0; only
// --quiet tells the outcome through the status.
inline constexpr int kExitSame = 0;
inline constexpr int kExitDifferent = 1;  // --quiet: the genomes differ
inline constexpr int kExitTrouble = 2;    // --quiet: usage shown or a load failed; also a
                                          // failure that escapes the run (see RunProgramMain)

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
// kExitTrouble. Without it the result is 0.
int RunDnacomp(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace genome

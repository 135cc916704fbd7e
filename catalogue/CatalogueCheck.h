#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace catalogue {

// Exit statuses of catalogue-check.
inline constexpr int kCatalogueCheckDone = 0;
// The usage text, a catalogue error, or a failure that escapes the run (see
// platform/ProgramMain.h).
inline constexpr int kCatalogueCheckFailed = 1;

// The catalogue-check program. `arguments` are its command-line arguments
// without the program name: a language id, the main directory, then any
// number of auxiliary directories.
//
// Loads each directory's catalogues in the language, merges them in order
// into one catalogue (each directory is checked against everything merged
// before it) and writes one line per tag, in byte order of the names, to
// `out`: the name, ": " and its string count. Each line is flushed.
//
// With no directory, writes the usage line to `err` and returns
// kCatalogueCheckFailed. On a catalogue error, writes its message as one line
// to `err`, writes nothing to `out` and returns kCatalogueCheckFailed.
// Returns kCatalogueCheckDone after a complete run. Standard input is not
// read.
int RunCatalogueCheck(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                      std::ostream& err);

}  // namespace catalogue

#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace archive {

// The `vesk-syntax` program, callable in-process:
//   vesk-syntax build TABLE.txt OUT.syntax   text table -> syntax file
//   vesk-syntax dump FILE.syntax             title, categories, every entry
//   vesk-syntax lookup FILE.syntax WORD      every entry of that name
//
// `arguments` are the command-line arguments after the program name.
// Listings go to `out`; errors go to `err` as "vesk-syntax: " and the
// reason (a table error names its file and line; a file that cannot be
// read as a syntax file gives the archive's error text).
//
// Standard input is not read. Returns one of these exit codes:
inline constexpr int kVeskSyntaxDone = 0;
// A bad table, an unreadable or unwritable file, no entry of that name, or
// a failure that escapes the run (see platform/ProgramMain.h).
inline constexpr int kVeskSyntaxFailed = 1;
inline constexpr int kVeskSyntaxUsage = 2;  // wrong arguments

inline constexpr char kVeskSyntaxUsageText[] =
    "usage: vesk-syntax build TABLE.txt OUT.syntax\n"
    "       vesk-syntax dump FILE.syntax\n"
    "       vesk-syntax lookup FILE.syntax WORD\n";
int RunVeskSyntax(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                  std::ostream& err);

}  // namespace archive

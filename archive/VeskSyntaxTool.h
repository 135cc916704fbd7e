#pragma once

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
// Returns the exit code: 0 success, 1 failure (bad table, unreadable or
// unwritable file, no entry of that name), 2 wrong arguments.
int RunVeskSyntax(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace archive

#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "archive/SyntaxDescription.h"

namespace archive {

// Readable listings of a syntax description, as `vesk-syntax` prints them.

// Writes the title, the categories and every entry, table by table:
//   title: Sample World VESK
//   category 0: Flow
//   command targ agent (agent) — Sets TARG to the agent.
//   command dbg: subcommand (subcommand) -> DBG: — Debugging commands.
//   DBG: tack agent (agent) — Follows the agent's code.
// An entry line is the table's word, the name, the type word of each
// argument letter, the argument names in parentheses, for a namespace
// word "-> " and its subtable's word, and " — " with the help; parts
// that are empty are left out.
void DumpSyntax(const SyntaxDescription& description, std::ostream& out);

// Writes every entry named `word` (letter case does not count) in every
// table, in table order; `word` may also be the two-part name that scripts
// write for an entry of a subtable ("DBG: tack"), which finds that entry
// alone:
//   DBG: tack (command)
//     arguments: agent (agent)
//     category: Debugging
//     help: Follows the agent's code.
// The first line is the entry as scripts write it (with its namespace
// word for tables from 6 on) and what the word yields. Returns the
// number of entries written.
std::size_t LookupSyntax(const SyntaxDescription& description, const std::string& word, std::ostream& out);

// The type words of an entry's argument letters, blank-separated, with
// the argument names in parentheses after them ("agent (agent)"); "" for
// an entry without arguments.
std::string DescribeArguments(const SyntaxEntry& entry);

}  // namespace archive

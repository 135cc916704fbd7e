#pragma once

#include <string>

#include "archive/SyntaxDescription.h"

namespace archive {

// The plain-text form of a syntax description that people edit and
// `vesk-syntax build` turns into a syntax file.
//
// One statement per line; blank lines and lines starting with '#' are
// skipped; a CR before the line end is ignored.
//
//   title: Sample World VESK          the title (once)
//   category: Flow                     the next category name (0, 1, ...)
//   other: some name                   the next of the other names
//   TABLE | NAME | ARGS | ARGUMENT NAMES | CATEGORY | HELP
//
// An entry line has five '|' separators; the fields are trimmed, and the
// help runs to the end of the line (it may hold '|').
//   TABLE     a table number, or its word when that names one table only
//             ("command", "integer", "variable", "float", "string",
//             "agent", "DBG:", "NEW:", ...; letter case does not count)
//   NAME      the word, without blanks; unique within its table
//   ARGS      argument letters (v i f d s a m b # c I S -), empty for none;
//             a namespace word ends with '*' followed by the table of the
//             words that may follow it, in parentheses: *(DBG:) or *(15)
//   ARGUMENT NAMES  blank-separated, one per letter other than '-'
//   CATEGORY  a name declared by a category line above
//   HELP      free text
//
// Entries are numbered from 0 within their table in file order. The
// description gets at least six tables, and as many as the highest table
// used or named by a '*' needs.
//
// Returns true and replaces `description` on success. Otherwise returns
// false, leaves `description` unchanged and sets `error` to
// "line N: " and what is wrong there.
bool ParseSyntaxTable(const std::string& text, SyntaxDescription& description, std::string& error);

}  // namespace archive

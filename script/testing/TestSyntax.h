/*
 * Builds a syntax description in memory for the script tools' tests. AddEntry appends one word to
 * a numbered table and numbers it by its position there. MakeTestSyntax creates the sixteen
 * tables, fills tables 0 to 5 and 15, and links the "dbg:" command to table 15 through its
 * subtable. Each argument-type string is stored exactly as written.
 */
#pragma once

// A small syntax description for the script tools' tests, built in memory
// so that each test shows its point without the sample game's file.

#include <string>

#include "archive/SyntaxDescription.h"

namespace script::testing {

// Grows `tables` when `table` lies past its end, so table 20 on a 16-table description resizes it
// to 21. An entry's number is its index within its own table: the first word added to a table gets
// 0. `kind` repeats the table index. A name already in the table is not checked for, so it gets a
// second entry with a new number.
inline void AddEntry(archive::SyntaxDescription& syntax, int table, const char* name,
                     const char* argumentTypes, int subtable = 0) {
  if (syntax.tables.size() <= static_cast<size_t>(table)) syntax.tables.resize(table + 1);
  archive::SyntaxEntry entry;
  entry.number = static_cast<int>(syntax.tables[table].size());
  entry.name = name;
  entry.argumentTypes = argumentTypes;
  entry.subtable = subtable;
  entry.kind = table;
  syntax.tables[table].push_back(entry);
}

// Commands (table 0), integer (1), variable (2), float (3), string (4)
// and agent (5) words, and the "dbg:" namespace (table 15).
inline archive::SyntaxDescription MakeTestSyntax() {
  archive::SyntaxDescription s;
  // All sixteen tables exist before any entry is added, because the "dbg:" namespace sits at index
  // 15.
  s.tables.resize(16);
  for (auto [name, args] : {std::pair{"outv", "d"},
                            {"outs", "s"},
                            {"targ", "a"},
                            {"setv", "vd"},
                            {"seta", "va"},
                            {"sets", "vs"},
                            {"stop", ""},
                            {"kill", "a"},
                            {"wait", "i"},
                            {"gsub", "#"},
                            {"anim", "b"},
                            {"cnst", "IS"},
                            {"doif", "c"},
                            {"rtar", "iii"},
                            {"cmrt", "i"},
                            {"inst", ""}}) {
    AddEntry(s, 0, name, args);
  }
  // This is the only entry given a subtable; 15 points it at the words added to table 15 below.
  AddEntry(s, 0, "dbg:", "*", 15);
  for (auto [name, args] :
       {std::pair{"rand", "ii"}, {"negv", "i"}, {"unid", ""}, {"paws", ""}, {"fmly", ""}}) {
    AddEntry(s, 1, name, args);
  }
  for (auto [name, args] : {std::pair{"va00", ""}, {"va01", ""}, {"ov00", ""}, {"game", "s"}})
    AddEntry(s, 2, name, args);
  AddEntry(s, 3, "posx", "");
  for (auto [name, args] : {std::pair{"gtos", "i"}, {"hist", "s"}}) AddEntry(s, 4, name, args);
  for (auto [name, args] : {std::pair{"targ", ""}, {"null", ""}, {"norm", ""}, {"agnt", "i"}, {"tack", ""}}) {
    AddEntry(s, 5, name, args);
  }
  // "paws" and "tack" also appear in tables 1 and 5. Numbers count within each table, so they do
  // not clash.
  for (auto [name, args] : {std::pair{"play", ""}, {"paws", ""}, {"tack", "a"}, {"tock", ""}}) {
    AddEntry(s, 15, name, args);
  }
  return s;
}

}  // namespace script::testing

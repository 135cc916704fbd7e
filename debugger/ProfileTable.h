#pragma once

// The engine's profile ("dbg: prof") read as a table: the header line's
// column names, then one row per script, for the profile window.

#include <cstddef>
#include <string>
#include <vector>

namespace debugger {

struct ProfileTable {
  std::vector<std::string> columns;            // the first line's names
  std::vector<std::vector<std::string>> rows;  // every later non-empty line, cut or padded to the columns
};

// Reads comma-separated lines (LF or CR LF; a field in double quotes may
// hold commas and doubled quotes). An empty text gives an empty table.
ProfileTable ReadProfileTable(const std::string& csv);

// Whether every row's field in `column` reads as a decimal number (and
// there is at least one row).
bool NumericColumn(const ProfileTable& table, std::size_t column);

// The number in `field` (as NumericColumn reads it; 0 when none), out of
// range values as the largest double of their sign.
double FieldNumber(const std::string& field);

// The column the profile window sorts and charts by at first: "Statements"
// when there is one, else the last numeric column, else 0.
std::size_t MainColumn(const ProfileTable& table);

}  // namespace debugger

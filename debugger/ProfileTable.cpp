/*
 * Parses the engine's profile CSV into column names and text rows, then judges which column to
 * lead with. ReadProfileTable cuts the text into lines and SplitLine handles quoting within each
 * line. NumericColumn and MainColumn test the rows with IsNumber.
 */
#include "debugger/ProfileTable.h"

#include <cstdlib>

namespace debugger {

namespace {

std::vector<std::string> SplitLine(const std::string& line) {
  // Starting with one empty field means an empty line gives one field and a trailing comma gives
  // an empty last field: "a," yields {"a", ""}.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes, a doubled quote is one literal quote. A quoted field cannot hold a line
      // feed, because lines are split before this runs.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  // A field is numeric only when strtod consumes all of it; "1,5" stops at the comma and is
  // refused.
  std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

}  // namespace

double FieldNumber(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

ProfileTable ReadProfileTable(const std::string& csv) {
  ProfileTable table;
  std::size_t start = 0;
  bool first = true;
  while (start < csv.size()) {
    std::size_t end = csv.find('\n', start);
    if (end == std::string::npos) end = csv.size();
    std::string line = csv.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields = SplitLine(line);
    if (first) {
      table.columns = std::move(fields);
      first = false;
      continue;
    }
    // Short rows are padded and long rows cut to the header's width, so row[column] is always in
    // range for NumericColumn.
    fields.resize(table.columns.size());
    table.rows.push_back(std::move(fields));
  }
  return table;
}

bool NumericColumn(const ProfileTable& table, std::size_t column) {
  if (table.rows.empty() || column >= table.columns.size()) return false;
  for (const auto& row : table.rows)
    if (!IsNumber(row[column])) return false;
  return true;
}

std::size_t MainColumn(const ProfileTable& table) {
  for (std::size_t i = 0; i < table.columns.size(); ++i)
    if (table.columns[i] == "Statements") return i;
  // Without a "Statements" header, the rightmost all-numeric column wins; with no such column, the
  // result is column 0.
  for (std::size_t i = table.columns.size(); i-- > 0;)
    if (NumericColumn(table, i)) return i;
  return 0;
}

}  // namespace debugger

/*
 * Parses a line-based text form of a syntax description. Directive lines set the title, declare
 * categories and add other names; lines of six '|'-separated fields add entries. ParseSyntaxTable
 * feeds the lines one by one to a Parser, which collects entries in a map of tables, and after the
 * last line Finish turns that map into the dense table vector. The first bad line stops the parse
 * with a LineError whose message gets the line number. The caller's description changes only when
 * every line was accepted.
 */
#include "archive/SyntaxTableText.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>
#include <vector>

#include "archive/SyntaxVocabulary.h"

namespace archive {

namespace {

// The least number of tables a syntax file holds: the six value tables.
constexpr std::int32_t kMinTables = kAgentTable + 1;
// Highest table number accepted, to keep a typo from making a huge file.
constexpr std::int32_t kMaxTable = 255;

// Only blanks and tabs are trimmed, and an all-blank text gives an empty string.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Only ASCII letters change case.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Thrown inside the parser with the message for the current line.
struct LineError {
  std::string message;
};

// A table given as its number or as its word.
std::int32_t ParseTable(const std::string& field) {
  if (field.empty()) throw LineError{"the table is missing"};
  std::int32_t number = 0;
  const char* end = field.data() + field.size();
  // The number must use the whole field, so 6x goes on to the word lookup; -1 parses as a number
  // and is then refused by the range check.
  if (auto [at, ec] = std::from_chars(field.data(), end, number); ec == std::errc() && at == end) {
    if (number < 0 || number > kMaxTable) {
      throw LineError{"table number " + field + " is outside 0 to " + std::to_string(kMaxTable)};
    }
    return number;
  }
  std::vector<std::int32_t> matches;
  // Table words compare without case, so dbg: matches DBG:. A word that several numbered tables
  // share must be written as a number.
  for (std::int32_t table = 0; table < kNamedTableCount; ++table) {
    if (Lower(SyntaxTableWord(table)) == Lower(field)) matches.push_back(table);
  }
  if (matches.empty()) throw LineError{"unknown table '" + field + "'"};
  if (matches.size() > 1) {
    std::string numbers;
    for (std::int32_t table : matches) numbers += (numbers.empty() ? "" : ", ") + std::to_string(table);
    throw LineError{"table word '" + field + "' stands for several tables (" + numbers +
                    "); write the number"};
  }
  return matches.front();
}

// Splits "ab*(DBG:)" into the letters "ab*" and the subtable.
void ParseArguments(const std::string& field, std::string& letters, std::int32_t& subtable) {
  letters.clear();
  subtable = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char letter = field[i];
    if (letter == '*') {
      const std::size_t close = field.find(')', i);
      // close is searched for from the '*' on, so a ')' before the '*' does not count.
      if (i + 1 >= field.size() || field[i + 1] != '(' || close == std::string::npos) {
        throw LineError{"'*' needs the table of the words that follow it, as in *(DBG:)"};
      }
      if (close + 1 != field.size()) throw LineError{"'*(...)' must end the arguments"};
      subtable = ParseTable(Trim(field.substr(i + 2, close - i - 2)));
      letters.push_back('*');
      return;
    }
    if (!IsKnownArgumentLetter(letter)) {
      throw LineError{std::string("unknown argument letter '") + letter + "'"};
    }
    letters.push_back(letter);
  }
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class Parser {
 public:
  // A comment needs '#' as its first character after trimming; any '|' on the line makes it an
  // entry.
  void Line(const std::string& raw) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return;
    if (line.find('|') == std::string::npos) {
      Directive(line);
    } else {
      Entry(line);
    }
  }

  // Tables run from 0 to the highest table that has entries or is named by a '*', and never number
  // fewer than six. Entries in tables 0 and 15 plus a *(20) give 21 tables, the unused ones empty,
  // so every subtable that a namespace word names exists.
  SyntaxDescription Finish() {
    std::int32_t tableCount = kMinTables;
    for (const auto& [table, entries] : tables_) tableCount = std::max(tableCount, table + 1);
    for (std::int32_t subtable : subtables_) tableCount = std::max(tableCount, subtable + 1);
    description_.tables.assign(static_cast<std::size_t>(tableCount), {});
    for (auto& [table, entries] : tables_)
      description_.tables[static_cast<std::size_t>(table)] = std::move(entries);
    return std::move(description_);
  }

  // Kept by the caller and 1 for the first line, which lets names_ use 0 for a name not yet seen.
  int lineNumber = 0;

 private:
  void Directive(const std::string& line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
      throw LineError{
          "expected 'title:', 'category:', 'other:' or an entry: "
          "table | name | arguments | argument names | category | help"};
    }
    // The key matches without regard to case, so Title: works, and any further colon stays in the
    // value.
    const std::string key = Lower(Trim(line.substr(0, colon)));
    const std::string value = Trim(line.substr(colon + 1));
    if (key == "title") {
      if (titleSeen_) throw LineError{"a second title"};
      titleSeen_ = true;
      description_.title = value;
    } else if (key == "category") {
      if (value.empty()) throw LineError{"empty category name"};
      if (categories_.count(value)) throw LineError{"category '" + value + "' is declared twice"};
      // A category's index is its position in declaration order, and that index is the number
      // entries store.
      categories_[value] = static_cast<std::int32_t>(description_.categoryNames.size());
      description_.categoryNames.push_back(value);
    } else if (key == "other") {
      description_.otherNames.push_back(value);
    } else {
      throw LineError{"unknown setting '" + key + ":' (expected title, category or other)"};
    }
  }

  void Entry(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Only the first five bars split the line, so the help text may contain '|'.
    for (int i = 0; i < 5; ++i) {
      const std::size_t bar = line.find('|', start);
      if (bar == std::string::npos) {
        throw LineError{
            "expected six fields separated by '|': "
            "table | name | arguments | argument names | category | help"};
      }
      fields.push_back(Trim(line.substr(start, bar - start)));
      start = bar + 1;
    }
    fields.push_back(Trim(line.substr(start)));

    SyntaxEntry entry;
    entry.kind = ParseTable(fields[0]);
    entry.name = fields[1];
    if (entry.name.empty()) throw LineError{"the name is missing"};
    if (entry.name.find_first_of(" \t") != std::string::npos) {
      throw LineError{"the name '" + entry.name + "' holds a blank"};
    }
    ParseArguments(fields[2], entry.argumentTypes, entry.subtable);
    // Subtables are remembered so that Finish makes their tables exist even when no entry lands in
    // them.
    if (entry.argumentTypes.find('*') != std::string::npos) subtables_.push_back(entry.subtable);

    const std::vector<std::string> names = Words(fields[3]);
    // Every letter except '-' takes one name, '*' included, so ai* needs three names.
    const auto named = static_cast<std::size_t>(std::count_if(
        entry.argumentTypes.begin(), entry.argumentTypes.end(), [](char c) { return c != '-'; }));
    if (names.size() != named) {
      throw LineError{std::to_string(names.size()) + " argument names for " + std::to_string(named) +
                      " arguments"};
    }
    for (const std::string& name : names) {
      entry.argumentNames += (entry.argumentNames.empty() ? "" : " ") + name;
    }

    // A category must be declared on an earlier line, because lines are handled in order.
    const auto category = categories_.find(fields[4]);
    if (category == categories_.end()) {
      throw LineError{"unknown category '" + fields[4] + "' (declare it with 'category: " + fields[4] + "')"};
    }
    entry.category = category->second;
    entry.help = fields[5];

    auto& table = tables_[entry.kind];
    const std::string key = Lower(entry.name);
    // Names are unique per table without regard to case. A new key reads 0, while a stored line
    // number is at least 1.
    auto& firstLine = names_[{entry.kind, key}];
    if (firstLine != 0) {
      throw LineError{"'" + entry.name + "' is already in table " + std::to_string(entry.kind) + " (line " +
                      std::to_string(firstLine) + ")"};
    }
    firstLine = lineNumber;
    // number is the entry's position in its table, counted from 0 in line order.
    entry.number = static_cast<std::int32_t>(table.size());
    table.push_back(std::move(entry));
  }

  SyntaxDescription description_;
  bool titleSeen_ = false;
  std::map<std::string, std::int32_t> categories_;
  std::map<std::int32_t, std::vector<SyntaxEntry>> tables_;
  std::map<std::pair<std::int32_t, std::string>, int> names_;  // (table, lower-case name) -> line
  std::vector<std::int32_t> subtables_;
};

}  // namespace

bool ParseSyntaxTable(const std::string& text, SyntaxDescription& description, std::string& error) {
  Parser parser;
  std::istringstream in(text);
  std::string line;
  try {
    while (std::getline(in, line)) {
      ++parser.lineNumber;
      // A trailing carriage return is dropped, so CRLF text parses like LF text.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      parser.Line(line);
    }
  } catch (const LineError& e) {
    error = "line " + std::to_string(parser.lineNumber) + ": " + e.message;
    return false;
  }
  // Reached only when no line failed; on an error, description is untouched and only error is set.
  description = parser.Finish();
  return true;
}

}  // namespace archive

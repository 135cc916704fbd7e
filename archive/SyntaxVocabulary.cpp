/*
 * Holds the fixed words of the syntax tables and of the argument letters, looked up by table
 * number or by letter. Table numbers index kTables directly. Numbers outside 0 to 27 fall back to
 * "unknown" or kUnknown, and display names put the table's word before names from table 6 on.
 */
#include "archive/SyntaxVocabulary.h"

#include <cstring>

namespace archive {

namespace {

struct TableInfo {
  const char* word;
  SyntaxResultType result;
};

// Indexed by table number. PRAY, HIST and PRT: each appear for several tables, so a word alone
// cannot always name a single table.
constexpr TableInfo kTables[kNamedTableCount] = {
    // clang-format off
    {"command", SyntaxResultType::kCommand}, {"integer", SyntaxResultType::kInteger},
    {"variable", SyntaxResultType::kVariable}, {"float", SyntaxResultType::kFloat},
    {"string", SyntaxResultType::kString},   {"agent", SyntaxResultType::kAgent},
    {"NEW:", SyntaxResultType::kCommand},    {"MESG", SyntaxResultType::kCommand},
    {"STIM", SyntaxResultType::kCommand},    {"URGE", SyntaxResultType::kCommand},
    {"SWAY", SyntaxResultType::kCommand},    {"ORDR", SyntaxResultType::kCommand},
    {"GIDS", SyntaxResultType::kCommand},    {"PRT:", SyntaxResultType::kCommand},
    {"PAT:", SyntaxResultType::kCommand},    {"DBG:", SyntaxResultType::kCommand},
    {"BRN:", SyntaxResultType::kCommand},    {"PRAY", SyntaxResultType::kCommand},
    {"PRAY", SyntaxResultType::kInteger},    {"PRAY", SyntaxResultType::kString},
    {"GENE", SyntaxResultType::kCommand},    {"FILE", SyntaxResultType::kCommand},
    {"HIST", SyntaxResultType::kCommand},    {"HIST", SyntaxResultType::kInteger},
    {"HIST", SyntaxResultType::kString},     {"PRT:", SyntaxResultType::kCommand},
    {"PRT:", SyntaxResultType::kCommand},    {"PRT:", SyntaxResultType::kCommand},
    // clang-format on
};

bool IsNamedTable(std::int32_t table) { return table >= 0 && table < kNamedTableCount; }

}  // namespace

const char* SyntaxTableWord(std::int32_t table) {
  return IsNamedTable(table) ? kTables[table].word : "unknown";
}

SyntaxResultType SyntaxTableResultType(std::int32_t table) {
  return IsNamedTable(table) ? kTables[table].result : SyntaxResultType::kUnknown;
}

const char* ArgumentTypeWord(char letter) {
  switch (letter) {
    case 'v': return "variable";
    case 'i': return "integer";
    case 'f': return "float";
    case 'd': return "decimal";
    case 's': return "string";
    case 'a': return "agent";
    case 'm': return "anything";
    case 'b': return "byte-string";
    case '#': return "label";
    case 'c': return "condition";
    case '*': return "subcommand";
    default: return "unknown";
  }
}

bool IsKnownArgumentLetter(char letter) {
  // strchr also matches the terminating null, so '\0' is excluded first; otherwise it would count
  // as a known letter.
  return letter != '\0' && std::strchr("vifdsamb#c*IS-", letter) != nullptr;
}

std::string SyntaxDisplayName(std::int32_t table, const std::string& name) {
  // Names of tables 0 to 5, and of any negative table, are shown bare. For example, table 15 with
  // "tack" gives "DBG: tack", and table 40 gives "unknown tack".
  if (table < kFirstNamespaceTable) return name;
  return std::string(SyntaxTableWord(table)) + " " + name;
}

}  // namespace archive

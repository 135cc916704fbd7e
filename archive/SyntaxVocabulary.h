#pragma once

#include <cstdint>
#include <string>

namespace archive {

// The fixed vocabulary around a syntax description: what each numbered
// table holds and what each argument letter stands for. The script
// checker, the debugger and vesk-syntax use these, so that a table's word
// and a letter's type word are spelled once.

// Table numbers. A table's number is also the `kind` of its entries.
// Tables 0 to 5 hold plain words of one kind; tables from 6 on hold the
// words that may follow a namespace word (an entry whose arguments
// contain '*' names the table in its `subtable`).
enum SyntaxTable : std::int32_t {
  kCommandTable = 0,
  kIntegerTable = 1,
  kVariableTable = 2,
  kFloatTable = 3,
  kStringTable = 4,
  kAgentTable = 5,
  kNewTable = 6,           // "NEW:"
  kMesgTable = 7,          // "MESG"
  kStimTable = 8,          // "STIM"
  kUrgeTable = 9,          // "URGE"
  kSwayTable = 10,         // "SWAY"
  kOrdrTable = 11,         // "ORDR"
  kGidsTable = 12,         // "GIDS"
  kPortTable = 13,         // "PRT:"
  kPatchTable = 14,        // "PAT:"
  kDebugTable = 15,        // "DBG:"
  kBrainTable = 16,        // "BRN:"
  kPrayCommandTable = 17,  // "PRAY", commands
  kPrayIntegerTable = 18,  // "PRAY", integers
  kPrayStringTable = 19,   // "PRAY", strings
  kGeneTable = 20,         // "GENE"
  kFileTable = 21,         // "FILE"
  kHistCommandTable = 22,  // "HIST", commands
  kHistIntegerTable = 23,  // "HIST", integers
  kHistStringTable = 24,   // "HIST", strings
  kPort2Table = 25,        // "PRT:"
  kPort3Table = 26,        // "PRT:"
  kPort4Table = 27,        // "PRT:"
};

// Number of tables that have a word of their own (0 to 27).
inline constexpr std::int32_t kNamedTableCount = 28;
// The first table whose entries are shown after a namespace word.
inline constexpr std::int32_t kFirstNamespaceTable = kNewTable;

// What a word of a table yields.
enum class SyntaxResultType { kCommand, kInteger, kVariable, kFloat, kString, kAgent, kUnknown };

// The word of a table: "command", "integer", "variable", "float",
// "string", "agent" for tables 0 to 5, the namespace word ("NEW:",
// "DBG:", ...) for tables 6 to 27, "unknown" for any other number.
// The text is static.
const char* SyntaxTableWord(std::int32_t table);

// What a word of the table yields; kUnknown for tables without a word.
SyntaxResultType SyntaxTableResultType(std::int32_t table);

// The type word of an argument letter: "variable" ('v'), "integer" ('i'),
// "float" ('f'), "decimal" ('d'), "string" ('s'), "agent" ('a'),
// "anything" ('m'), "byte-string" ('b'), "label" ('#'), "condition" ('c'),
// "subcommand" ('*'), "unknown" for 'I', 'S', '-' and any other letter.
// The text is static.
const char* ArgumentTypeWord(char letter);

// True for the letters that mean something to the checker:
// v i f d s a m b # c * I S and '-'.
bool IsKnownArgumentLetter(char letter);

// How an entry of `table` named `name` is shown: the name alone for
// tables up to 5 (a negative number included), else the table's
// namespace word, a blank and the name (for example "DBG: tack";
// "unknown tack" for a table above 27).
std::string SyntaxDisplayName(std::int32_t table, const std::string& name);

}  // namespace archive

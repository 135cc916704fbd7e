#pragma once

#include <cstdint>
#include <span>

#include "script/CheckerMessages.h"

namespace script {

// The part of VESK's grammar that the syntax description does not hold,
// as data: the block keywords (what each opens and closes, the arguments
// it reads) and what an argument of each type letter accepts. The
// statement checker reads its blocks and arguments from here; so do the
// language server's completion, signature help, symbols and quick fixes,
// so that they can never disagree with the checker.
//
// Everything here is static and constant.

// The kinds of block that can be open, innermost last on the checker's
// stack. The numbers are the block stack's values.
enum BlockKind : int {
  kScrpBlock = 0,  // "scrp" ... "endm"
  kRepsBlock = 1,  // "reps" ... "repe"
  kSubrBlock = 2,  // "subr" ... "retn"
  kDoifBlock = 3,  // "doif" ... "elif" / "else" / "endi"
  kElifBlock = 4,  // "elif" ... "elif" / "else" / "endi"
  kElseBlock = 5,  // "else" ... "endi"
  kLoopBlock = 6,  // "loop" ... "untl" / "ever"
  kEnumBlock = 7,  // "enum", "etch", "esee", "epas", "econ" ... "next"
  kBlockKindCount = 8,
  kNoBlock = -1,
};

// One kind of block.
struct BlockRule {
  BlockKind kind;
  // The words that close it, as keywords (Block keywords below); the
  // first is the one that ends it for good ("endi" rather than "elif"),
  // which a quick fix inserts.
  const char* closers[3];
  int closerCount;
  // The message when another closer comes while it is innermost, or the
  // text ends with it open.
  CheckerMessage closerExpected;
};

// What a script keyword does besides blocks.
enum class ScriptRole : std::uint8_t {
  kNone,
  kStartsInstall,  // "iscr": the install script
  kStartsRemove,   // "rscr": the remove script
  kStartsEvent,    // "scrp": an event script of the four numbers read
  kEndsScript,     // "endm"
};

// One block or script keyword, as the checker reads it. A keyword is
// recognised by its lower-case spelling only (its FourCharCode).
struct KeywordRule {
  const char* word;
  // Type letters of the arguments read after the word, before it closes
  // or opens anything ("c" for "doif"; see ArgumentRule).
  const char* arguments;
  // The block it closes (the innermost must be one that lists it among
  // its closers), then the kind it opens; kNoBlock for neither.
  bool closes;
  BlockKind opens;
  ScriptRole script;
  // The message when it closes a block and none is open.
  CheckerMessage nothingOpen;
};

// Every keyword of the keyword table (Token.h's kKeywordCodes) and the two
// script starters "iscr" and "rscr".
std::span<const KeywordRule> KeywordRules();
// The rule of the keyword whose FourCharCode is `code`; null for any other.
const KeywordRule* KeywordRuleOf(std::uint32_t code);
// The rule of a block kind (0 to kBlockKindCount - 1).
const BlockRule& BlockRuleOf(int kind);
// True when `code` closes a block of `kind`.
bool BlockAccepts(int kind, std::uint32_t code);

// What an argument of one type letter accepts.
enum class ArgumentKind : std::uint8_t {
  kNothing,          // '-' and unknown letters take no token
  kVariable,         // 'v'
  kDecimal,          // 'i', 'f', 'd': a number or a decimal value word
  kString,           // 's': a string or a string value word
  kAgent,            // 'a'
  kAny,              // 'm': any r-value
  kByteString,       // 'b'
  kLabel,            // '#': a word starting with a letter
  kCondition,        // 'c': comparisons joined by "and" / "or"
  kDecimalConstant,  // 'I': a number only
  kStringConstant,   // 'S': a string only
  kSubcommand,       // '*': a word of the entry's subtable
};

struct ArgumentRule {
  ArgumentKind kind;
  bool number;         // a numeric or character constant fits
  bool stringLiteral;  // a closed string fits
  // The tables a four-character word is tried against, in the checker's
  // order: the first whose entry's own arguments match wins. For a
  // condition, the tables of its first operand.
  std::int32_t tables[5];
  int tableCount;
  CheckerMessage expected;  // the message when nothing fits
  std::span<const std::int32_t> Tables() const { return {tables, static_cast<std::size_t>(tableCount)}; }
};

// The rule of a type letter of a syntax entry's argumentTypes.
const ArgumentRule& ArgumentRuleOf(char letter);

}  // namespace script

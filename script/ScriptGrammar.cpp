/*
 * Holds constant tables for block kinds, block and script keywords, and argument kinds, plus the
 * lookups over them. `BlockRuleOf` and `ArgumentRuleOf` index their arrays by enum value, so each
 * array must stay in its enum's order. The `static_assert` checks guard only the array lengths.
 * Keyword codes are computed at compile time, so `KeywordRuleOf` scans integers rather than
 * strings.
 */
#include "script/ScriptGrammar.h"

#include <array>
#include <iterator>

#include "archive/SyntaxVocabulary.h"
#include "script/Token.h"

namespace script {

namespace {

using M = CheckerMessage;

// In the order of BlockKind.
constexpr BlockRule kBlocks[] = {
    {kScrpBlock, {"endm"}, 1, M::kEndmExpected},
    {kRepsBlock, {"repe"}, 1, M::kRepeExpected},
    {kSubrBlock, {"retn"}, 1, M::kRetnExpected},
    {kDoifBlock, {"endi", "elif", "else"}, 3, M::kElifElseEndiExpected},
    {kElifBlock, {"endi", "elif", "else"}, 3, M::kElifElseEndiExpected},
    {kElseBlock, {"endi"}, 1, M::kEndiExpected},
    {kLoopBlock, {"ever", "untl"}, 2, M::kUntlEverExpected},
    {kEnumBlock, {"next"}, 1, M::kNextExpected},
};
// This checks the count only; a reordered entry would still compile.
static_assert(std::size(kBlocks) == kBlockKindCount);

// The scan returns the first match, so a word listed twice would only ever find its first rule.
// "elif" and "else" both close a block and open a new one, and "untl" reads a condition as its
// argument.
constexpr KeywordRule kKeywords[] = {
    // word, arguments, closes, opens, script role, message when nothing is open
    {"iscr", "", false, kNoBlock, ScriptRole::kStartsInstall, M::kNone},
    {"rscr", "", false, kNoBlock, ScriptRole::kStartsRemove, M::kNone},
    {"scrp", "IIII", false, kScrpBlock, ScriptRole::kStartsEvent, M::kNone},
    {"endm", "", true, kNoBlock, ScriptRole::kEndsScript, M::kNoMatchingScrp},
    {"reps", "d", false, kRepsBlock, ScriptRole::kNone, M::kNone},
    {"repe", "", true, kNoBlock, ScriptRole::kNone, M::kNoMatchingReps},
    {"subr", "#", false, kSubrBlock, ScriptRole::kNone, M::kNone},
    {"retn", "", true, kNoBlock, ScriptRole::kNone, M::kNoMatchingSubr},
    {"doif", "c", false, kDoifBlock, ScriptRole::kNone, M::kNone},
    {"elif", "c", true, kElifBlock, ScriptRole::kNone, M::kNoMatchingDoifElif},
    {"else", "", true, kElseBlock, ScriptRole::kNone, M::kNoMatchingDoifElif},
    {"endi", "", true, kNoBlock, ScriptRole::kNone, M::kNoMatchingDoifElifElse},
    {"loop", "", false, kLoopBlock, ScriptRole::kNone, M::kNone},
    {"untl", "c", true, kNoBlock, ScriptRole::kNone, M::kNoMatchingLoop},
    {"ever", "", true, kNoBlock, ScriptRole::kNone, M::kNoMatchingLoop},
    {"enum", "ddd", false, kEnumBlock, ScriptRole::kNone, M::kNone},
    {"etch", "ddd", false, kEnumBlock, ScriptRole::kNone, M::kNone},
    {"esee", "ddd", false, kEnumBlock, ScriptRole::kNone, M::kNone},
    {"epas", "ddd", false, kEnumBlock, ScriptRole::kNone, M::kNone},
    {"econ", "a", false, kEnumBlock, ScriptRole::kNone, M::kNone},
    {"next", "", true, kNoBlock, ScriptRole::kNone, M::kNoMatchingEnum},
};

using archive::kAgentTable;
using archive::kFloatTable;
using archive::kIntegerTable;
using archive::kStringTable;
using archive::kVariableTable;

// In the order of ArgumentKind.
constexpr ArgumentRule kArguments[] = {
    {ArgumentKind::kNothing, false, false, {}, 0, M::kNone},
    {ArgumentKind::kVariable, false, false, {kVariableTable}, 1, M::kVariableExpected},
    {ArgumentKind::kDecimal, true, false, {kVariableTable, kFloatTable, kIntegerTable}, 3, M::kDecimalRValueExpected},
    {ArgumentKind::kString, false, true, {kVariableTable, kStringTable}, 2, M::kStringRValueExpected},
    {ArgumentKind::kAgent, false, false, {kAgentTable, kVariableTable}, 2, M::kAgentRValueExpected},
    {ArgumentKind::kAny, true, true, {kFloatTable, kIntegerTable, kStringTable, kAgentTable, kVariableTable}, 5,
     M::kRValueExpected},
    {ArgumentKind::kByteString, false, false, {}, 0, M::kByteStringExpected},
    {ArgumentKind::kLabel, false, false, {}, 0, M::kLabelExpected},
    {ArgumentKind::kCondition, true, true, {kFloatTable, kIntegerTable, kStringTable, kAgentTable, kVariableTable},
     5, M::kRValueExpected},
    {ArgumentKind::kDecimalConstant, true, false, {}, 0, M::kDecimalConstantExpected},
    {ArgumentKind::kStringConstant, false, true, {}, 0, M::kStringConstantExpected},
    {ArgumentKind::kSubcommand, false, false, {}, 0, M::kNone},
};
// As with the blocks, this guards only the length, not the order.
static_assert(std::size(kArguments) == static_cast<std::size_t>(ArgumentKind::kSubcommand) + 1);

// The keywords' codes, in the order of kKeywords.
constexpr auto kKeywordRuleCodes = [] {
  std::array<std::uint32_t, std::size(kKeywords)> codes{};
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = FourCharCode(kKeywords[i].word);
  return codes;
}();

// 'i', 'f' and 'd' all map to one kind, and any letter not listed maps to kNothing, which reads no
// token rather than failing.
ArgumentKind KindOfLetter(char letter) {
  switch (letter) {
    case 'v': return ArgumentKind::kVariable;
    case 'i':
    case 'f':
    case 'd': return ArgumentKind::kDecimal;
    case 's': return ArgumentKind::kString;
    case 'a': return ArgumentKind::kAgent;
    case 'm': return ArgumentKind::kAny;
    case 'b': return ArgumentKind::kByteString;
    case '#': return ArgumentKind::kLabel;
    case 'c': return ArgumentKind::kCondition;
    case 'I': return ArgumentKind::kDecimalConstant;
    case 'S': return ArgumentKind::kStringConstant;
    case '*': return ArgumentKind::kSubcommand;
    default: return ArgumentKind::kNothing;
  }
}

}  // namespace

std::span<const KeywordRule> KeywordRules() { return kKeywords; }

const KeywordRule* KeywordRuleOf(std::uint32_t code) {
  // A zero code is turned away before the scan, whatever codes the table holds.
  if (code == 0) return nullptr;
  for (std::size_t i = 0; i < kKeywordRuleCodes.size(); ++i) {
    if (kKeywordRuleCodes[i] == code) return &kKeywords[i];
  }
  return nullptr;
}

// There is no bounds check; the caller must pass a real kind, since kNoBlock would index outside
// the array.
const BlockRule& BlockRuleOf(int kind) { return kBlocks[kind]; }

bool BlockAccepts(int kind, std::uint32_t code) {
  const BlockRule& rule = kBlocks[kind];
  // Codes are computed on each call, at most three per call. For example, kLoopBlock accepts
  // "untl" as its second closer.
  for (int i = 0; i < rule.closerCount; ++i) {
    if (FourCharCode(rule.closers[i]) == code) return true;
  }
  return false;
}

// The letter becomes a kind, and the kind becomes the array index.
const ArgumentRule& ArgumentRuleOf(char letter) { return kArguments[static_cast<std::size_t>(KindOfLetter(letter))]; }

}  // namespace script

#pragma once

#include <cstdint>

namespace script {

// Every message text of the statement checker and the colouring, once.
// The checker keeps the last one in ScriptChecker::message(); the colouring
// adds one of the "got" endings.
// Expectations.
inline constexpr char kDecimalConstantExpected[] = "Decimal constant expected";
inline constexpr char kStringConstantExpected[] = "String constant expected";
inline constexpr char kByteStringExpected[] = "Byte string expected";
inline constexpr char kRelationalOperatorExpected[] = "Relational operator expected";
inline constexpr char kLabelExpected[] = "Label expected";
inline constexpr char kVariableExpected[] = "Variable expected";
inline constexpr char kDecimalRValueExpected[] = "Decimal r-value expected";
inline constexpr char kStringRValueExpected[] = "String r-value expected";
inline constexpr char kAgentRValueExpected[] = "Agent r-value expected";
inline constexpr char kRValueExpected[] = "R-value expected";
inline constexpr char kLogicalOperatorExpected[] = "Logical operator expected";
inline constexpr char kCommandExpected[] = "Command expected";

// Scripts.
inline constexpr char kNotInsideScript[] = "Token is not inside a script";
inline constexpr char kCannotBeNested[] = "Command cannot be nested inside other blocks";
inline constexpr char kOneInstallScript[] = "Only one install script allowed";
inline constexpr char kOneRemoveScript[] = "Only one remove script allowed";

// Blocks: a closer that the innermost open block does not take, by kind.
inline constexpr char kEndmExpected[] = "'endm' expected";
inline constexpr char kRepeExpected[] = "'repe' expected";
inline constexpr char kRetnExpected[] = "'retn' expected";
inline constexpr char kElifElseEndiExpected[] = "'elif', 'else' or 'endi' expected";
inline constexpr char kEndiExpected[] = "'endi' expected";
inline constexpr char kUntlEverExpected[] = "'untl' or 'ever' expected";
inline constexpr char kNextExpected[] = "'next' expected";

// Blocks: a closer with nothing open, by closer.
inline constexpr char kNoMatchingScrp[] = "No matching 'scrp'";
inline constexpr char kNoMatchingReps[] = "No matching 'reps'";
inline constexpr char kNoMatchingSubr[] = "No matching 'subr'";
inline constexpr char kNoMatchingDoifElif[] = "No matching 'doif' or 'elif'";
inline constexpr char kNoMatchingDoifElifElse[] = "No matching 'doif', 'elif' or 'else'";
inline constexpr char kNoMatchingLoop[] = "No matching 'loop'";
inline constexpr char kNoMatchingEnum[] = "No matching 'enum', 'etch', 'esee', 'epas', 'econ'";

// Limits of this checker (the stack of open blocks, the nesting of
// arguments that are themselves words with arguments).
inline constexpr char kBlocksTooDeep[] = "Blocks cannot be nested more than 99 deep";
inline constexpr char kArgumentsTooDeep[] = "Arguments nested too deeply";

// Each message above (the head of a record's message, before the ending the
// colouring appends), as a code that does not depend on its wording:
// StatementRecord::messageCode, the quick fixes and the grammar's data
// (ScriptGrammar.h) name messages by it.
enum class CheckerMessage : std::uint8_t {
  kNone,
  kDecimalConstantExpected,
  kStringConstantExpected,
  kByteStringExpected,
  kRelationalOperatorExpected,
  kLabelExpected,
  kVariableExpected,
  kDecimalRValueExpected,
  kStringRValueExpected,
  kAgentRValueExpected,
  kRValueExpected,
  kLogicalOperatorExpected,
  kCommandExpected,
  kNotInsideScript,
  kCannotBeNested,
  kOneInstallScript,
  kOneRemoveScript,
  kEndmExpected,
  kRepeExpected,
  kRetnExpected,
  kElifElseEndiExpected,
  kEndiExpected,
  kUntlEverExpected,
  kNextExpected,
  kNoMatchingScrp,
  kNoMatchingReps,
  kNoMatchingSubr,
  kNoMatchingDoifElif,
  kNoMatchingDoifElifElse,
  kNoMatchingLoop,
  kNoMatchingEnum,
  kBlocksTooDeep,
  kArgumentsTooDeep,
};

// The text of `message` (one of the constants above); "" for kNone.
const char* CheckerMessageText(CheckerMessage message);
// The code of a message head: one of the constants above, else kNone.
CheckerMessage CheckerMessageOf(const char* head);

// Endings the colouring appends.
inline constexpr char kGotEndOfLine[] = ", got end-of-line";
inline constexpr char kGotEndOfSource[] = ", got end-of-source";
// Followed by the token's text and a closing "'".
inline constexpr char kGotToken[] = ", got '";

}  // namespace script

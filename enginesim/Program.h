#pragma once

#include <string>
#include <vector>

#include "enginesim/Value.h"

namespace enginesim {

// What a statement does. Block keywords are compiled into jumps: "doif" and
// the test of an "elif" jump to the next branch when their condition fails,
// the end of a branch jumps ("Goto") past "endi", "next", "repe", "untl" and
// "ever" jump back to the first statement of their block.
// clang-format off
enum class Op {
  kOutv, kOuts, kTarg, kSeta, kSetv, kSets, kAdds, kAddv, kSubv, kMulv, kDivv, kModv, kAndv, kOrrv, kNegv,
  kKill, kRtar, kCmrt, kTrck, kMvto, kMvby, kWait, kStop, kMesgWrit,
  kDbgPlay, kDbgPaws, kDbgTock, kDbgTack, kDbgFlsh, kDbgCpro, kDbgProf, kDbgPoll, kDbgOuts, kDbgOutv,
  kDoif, kElifTest, kGoto, kEndi, kEnum, kEtch, kEsee, kEpas, kEcon, kNext, kReps, kRepe, kLoop, kUntl, kEver,
};
// clang-format on

// What an r-value reads.
enum class Word {
  kLiteral,
  // numbers
  kPaws,
  kFmly,
  kGnus,
  kSpcs,
  kUnid,
  kCodf,
  kCodg,
  kCods,
  kCode,
  kCodp,
  kPosx,
  kPosy,
  kCmrx,
  kCmry,
  kTotl,
  kRand,
  kWtik,
  // strings
  kSorc,
  kVtos,
  kGnam,
  // agents
  kTarg,
  kOwnr,
  kNull,
  kHots,
  kTack,
  kTrck,
  kAgnt,
  // variables: va00-va99 of the running script, ov00-ov99 of TARG,
  // mv00-mv99 of OWNR, and the world's named game variables
  kVa,
  kOv,
  kMv,
  kGame,
};

// One r-value: a literal, or a value word with its own arguments.
struct Expr {
  Word word = Word::kLiteral;
  std::string name;  // the word as written (lower case), for error texts
  Value literal;     // Literal only
  int index = 0;     // Va, Ov, Mv: the variable's number 0..99
  std::vector<Expr> args;

  bool IsVariable() const {
    return word == Word::kVa || word == Word::kOv || word == Word::kMv || word == Word::kGame;
  }
};

// The relational operators: "eq" or "=", "ne" or "<>", "gt" or ">", "lt" or
// "<", "ge" or ">=", "le" or "<=".
enum class Relation { kEq, kNe, kGt, kLt, kGe, kLe };

// One test of a condition, "left relation right": both sides are evaluated
// when the condition runs, then compared (see Holds in Interpreter.cpp).
struct Comparison {
  Expr left;
  Relation relation = Relation::kEq;
  Expr right;
};

// Comparisons joined by "and" / "or", evaluated from left to right without
// precedence: a and b or c is (a and b) or c.
struct Condition {
  std::vector<Comparison> terms;
  std::vector<bool> joinAnd;  // joinAnd[i] joins terms[i] and terms[i + 1]: true "and", false "or"
};

// One compiled statement: a command with its arguments, or a block keyword.
// Block keywords are joined at compile time through `jump`: a test that fails
// ("doif", "elif", "untl") and a branch end (the Goto before "elif"/"else")
// continue at `jump`; "next", "repe" and "ever" jump back to the statement
// after their block's opener, and "enum"/"reps" with nothing to do jump past
// their block's end.
struct Statement {
  Op op = Op::kEndi;
  std::string name;  // the command as written (lower case), "dbg: outs" for namespaced ones
  int offset = 0;    // of the command word in the source; what "codp" reports
  std::vector<Expr> args;
  Condition condition;  // Doif, ElifTest, Untl
  int jump = -1;        // statement index a block statement may continue at
};

// Compiled VESK text. Statements run in order from index 0; running past the
// last one ends the script.
struct Program {
  std::vector<Statement> statements;
};

}  // namespace enginesim

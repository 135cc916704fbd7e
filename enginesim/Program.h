#pragma once

#include <string>
#include <vector>

#include "enginesim/Value.h"

namespace enginesim {

// What a statement does. Block keywords are compiled into jumps: "doif" and
// the test of an "elif" jump to the next branch when their condition fails,
// the end of a branch jumps ("Goto") past "endi", "next", "repe", "untl" and
// "ever" jump back to the first statement of their block.
enum class Op {
  Outv, Outs, Targ, Seta, Setv, Sets, Adds, Addv, Subv, Mulv, Divv, Modv, Andv, Orrv, Negv,
  Kill, Rtar, Cmrt, Trck, Mvto, Mvby, Wait, Stop, MesgWrit,
  DbgPlay, DbgPaws, DbgTock, DbgTack, DbgFlsh, DbgCpro, DbgProf, DbgPoll, DbgOuts, DbgOutv,
  Doif, ElifTest, Goto, Endi, Enum, Next, Reps, Repe, Loop, Untl, Ever,
};

// What an r-value reads.
enum class Word {
  Literal,
  // numbers
  Paws, Fmly, Gnus, Spcs, Unid, Codf, Codg, Cods, Code, Codp, Posx, Posy, Cmrx, Cmry, Totl, Rand, Wtik,
  // strings
  Sorc, Vtos, Gnam,
  // agents
  Targ, Ownr, Null, Hots, Tack, Trck, Agnt,
  // variables: va00-va99 of the running script, ov00-ov99 of TARG,
  // mv00-mv99 of OWNR, and the world's named game variables
  Va, Ov, Mv, Game,
};

// One r-value: a literal, or a value word with its own arguments.
struct Expr {
  Word word = Word::Literal;
  std::string name;  // the word as written (lower case), for error texts
  Value literal;     // Literal only
  int index = 0;     // Va, Ov, Mv: the variable's number 0..99
  std::vector<Expr> args;

  bool IsVariable() const {
    return word == Word::Va || word == Word::Ov || word == Word::Mv || word == Word::Game;
  }
};

enum class Relation { Eq, Ne, Gt, Lt, Ge, Le };

struct Comparison {
  Expr left;
  Relation relation = Relation::Eq;
  Expr right;
};

// Comparisons joined by "and" / "or", evaluated from left to right without
// precedence: a and b or c is (a and b) or c.
struct Condition {
  std::vector<Comparison> terms;
  std::vector<bool> joinAnd;  // joinAnd[i] joins terms[i] and terms[i + 1]: true "and", false "or"
};

struct Statement {
  Op op = Op::Endi;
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

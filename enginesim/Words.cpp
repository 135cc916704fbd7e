/*
 * Holds the fixed tables of command words and value words the parser accepts, with lookup by
 * lower-case name. Each lookup scans its table linearly and returns a pointer to the static entry,
 * or null. The two tables are separate, so "targ" and "trck" are found in both: the caller picks
 * the table by whether a command or a value is expected. Namespaced commands are stored with their
 * two words joined by one space. The caller must first use IsNamespace to read the second word,
 * then join them before FindCommand.
 */
#include "enginesim/Words.h"

#include <iterator>

namespace enginesim {

namespace {

// Each args string has one letter per argument, in order, and its length is the command's argument
// count. An empty string means the command takes none. Names must be unique within this table,
// since FindCommand returns the first match.
constexpr CommandWord kCommands[] = {
    // clang-format off
    {"outv", Op::kOutv, "d"},
    {"outs", Op::kOuts, "s"},
    {"targ", Op::kTarg, "a"},
    {"seta", Op::kSeta, "va"},
    {"setv", Op::kSetv, "vd"},
    {"sets", Op::kSets, "vs"},
    {"adds", Op::kAdds, "vs"},
    {"addv", Op::kAddv, "vd"},
    {"subv", Op::kSubv, "vd"},
    {"mulv", Op::kMulv, "vd"},
    {"divv", Op::kDivv, "vd"},
    {"modv", Op::kModv, "vi"},
    {"andv", Op::kAndv, "vi"},
    {"orrv", Op::kOrrv, "vi"},
    {"negv", Op::kNegv, "v"},
    {"kill", Op::kKill, "a"},
    {"rtar", Op::kRtar, "iii"},
    {"cmrt", Op::kCmrt, "i"},
    {"trck", Op::kTrck, "aiiii"},
    {"mvto", Op::kMvto, "ff"},
    {"mvby", Op::kMvby, "ff"},
    {"wait", Op::kWait, "i"},
    {"stop", Op::kStop, ""},
    {"mesg writ", Op::kMesgWrit, "ai"},
    {"dbg: play", Op::kDbgPlay, ""},
    {"dbg: paws", Op::kDbgPaws, ""},
    {"dbg: tock", Op::kDbgTock, ""},
    {"dbg: tack", Op::kDbgTack, "a"},
    {"dbg: flsh", Op::kDbgFlsh, ""},
    {"dbg: cpro", Op::kDbgCpro, ""},
    {"dbg: prof", Op::kDbgProf, ""},
    {"dbg: poll", Op::kDbgPoll, ""},
    {"dbg: outs", Op::kDbgOuts, "s"},
    {"dbg: outv", Op::kDbgOutv, "d"},
    {"doif", Op::kDoif, "c"},
    {"elif", Op::kElifTest, "c"},
    {"else", Op::kGoto, ""},
    {"endi", Op::kEndi, ""},
    {"enum", Op::kEnum, "iii"},
    {"etch", Op::kEtch, "iii"},
    {"esee", Op::kEsee, "iii"},
    {"epas", Op::kEpas, "iii"},
    {"econ", Op::kEcon, "a"},
    {"next", Op::kNext, ""},
    {"reps", Op::kReps, "i"},
    {"repe", Op::kRepe, ""},
    {"loop", Op::kLoop, ""},
    {"untl", Op::kUntl, "c"},
    {"ever", Op::kEver, ""},
    // clang-format on
};

// The third field is the value word's arguments and the fourth names the kind it yields. "game"
// yields a variable, so it can stand where a command wants one.
constexpr ValueWord kValueWords[] = {
    // clang-format off
    {"paws", Word::kPaws, "", "integer"},
    {"fmly", Word::kFmly, "", "integer"},
    {"gnus", Word::kGnus, "", "integer"},
    {"spcs", Word::kSpcs, "", "integer"},
    {"unid", Word::kUnid, "", "integer"},
    {"codf", Word::kCodf, "", "integer"},
    {"codg", Word::kCodg, "", "integer"},
    {"cods", Word::kCods, "", "integer"},
    {"code", Word::kCode, "", "integer"},
    {"codp", Word::kCodp, "", "integer"},
    {"posx", Word::kPosx, "", "float"},
    {"posy", Word::kPosy, "", "float"},
    {"cmrx", Word::kCmrx, "", "float"},
    {"cmry", Word::kCmry, "", "float"},
    {"totl", Word::kTotl, "iii", "integer"},
    {"rand", Word::kRand, "ii", "integer"},
    {"wtik", Word::kWtik, "", "integer"},
    {"sorc", Word::kSorc, "iiii", "string"},
    {"vtos", Word::kVtos, "d", "string"},
    {"gnam", Word::kGnam, "", "string"},
    {"targ", Word::kTarg, "", "agent"},
    {"ownr", Word::kOwnr, "", "agent"},
    {"null", Word::kNull, "", "agent"},
    {"hots", Word::kHots, "", "agent"},
    {"tack", Word::kTack, "", "agent"},
    {"trck", Word::kTrck, "", "agent"},
    {"agnt", Word::kAgnt, "i", "agent"},
    {"game", Word::kGame, "s", "variable"},
    // clang-format on
};

}  // namespace

// Only these two words begin a two-word command name; any other word is looked up alone.
bool IsNamespace(std::string_view lowerWord) { return lowerWord == "dbg:" || lowerWord == "mesg"; }

const CommandWord* FindCommand(std::string_view lowerName) {
  // Comparison is exact and case-sensitive, so the name must already be in lower case. For a
  // namespaced command it must use the single space stored in the table.
  for (const CommandWord& c : kCommands)
    if (lowerName == c.name) return &c;
  return nullptr;
}

const ValueWord* FindValueWord(std::string_view lowerName) {
  for (const ValueWord& v : kValueWords)
    if (lowerName == v.name) return &v;
  return nullptr;
}

// The spans view the static tables themselves, so they stay valid for the whole program.
std::span<const CommandWord> AllCommands() { return {kCommands, std::size(kCommands)}; }
std::span<const ValueWord> AllValueWords() { return {kValueWords, std::size(kValueWords)}; }

}  // namespace enginesim

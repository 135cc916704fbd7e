#include "enginesim/Words.h"

#include <iterator>

namespace enginesim {

namespace {

constexpr CommandWord kCommands[] = {
    {"outv", Op::Outv, "m"},
    {"outs", Op::Outs, "m"},
    {"targ", Op::Targ, "m"},
    {"seta", Op::Seta, "vm"},
    {"setv", Op::Setv, "vm"},
    {"sets", Op::Sets, "vm"},
    {"adds", Op::Adds, "vm"},
    {"addv", Op::Addv, "vm"},
    {"subv", Op::Subv, "vm"},
    {"mulv", Op::Mulv, "vm"},
    {"divv", Op::Divv, "vm"},
    {"modv", Op::Modv, "vm"},
    {"andv", Op::Andv, "vm"},
    {"orrv", Op::Orrv, "vm"},
    {"negv", Op::Negv, "v"},
    {"kill", Op::Kill, "m"},
    {"rtar", Op::Rtar, "mmm"},
    {"cmrt", Op::Cmrt, "m"},
    {"trck", Op::Trck, "mmmmm"},
    {"mvto", Op::Mvto, "mm"},
    {"mvby", Op::Mvby, "mm"},
    {"wait", Op::Wait, "m"},
    {"stop", Op::Stop, ""},
    {"mesg writ", Op::MesgWrit, "mm"},
    {"dbg: play", Op::DbgPlay, ""},
    {"dbg: paws", Op::DbgPaws, ""},
    {"dbg: tock", Op::DbgTock, ""},
    {"dbg: tack", Op::DbgTack, "m"},
    {"dbg: flsh", Op::DbgFlsh, ""},
    {"dbg: cpro", Op::DbgCpro, ""},
    {"dbg: prof", Op::DbgProf, ""},
    {"dbg: poll", Op::DbgPoll, ""},
    {"dbg: outs", Op::DbgOuts, "m"},
    {"dbg: outv", Op::DbgOutv, "m"},
    {"doif", Op::Doif, "c"},
    {"elif", Op::ElifTest, "c"},
    {"else", Op::Goto, ""},
    {"endi", Op::Endi, ""},
    {"enum", Op::Enum, "mmm"},
    {"next", Op::Next, ""},
    {"reps", Op::Reps, "m"},
    {"repe", Op::Repe, ""},
    {"loop", Op::Loop, ""},
    {"untl", Op::Untl, "c"},
    {"ever", Op::Ever, ""},
};

constexpr ValueWord kValueWords[] = {
    {"paws", Word::Paws, 0, "integer"},
    {"fmly", Word::Fmly, 0, "integer"},
    {"gnus", Word::Gnus, 0, "integer"},
    {"spcs", Word::Spcs, 0, "integer"},
    {"unid", Word::Unid, 0, "integer"},
    {"codf", Word::Codf, 0, "integer"},
    {"codg", Word::Codg, 0, "integer"},
    {"cods", Word::Cods, 0, "integer"},
    {"code", Word::Code, 0, "integer"},
    {"codp", Word::Codp, 0, "integer"},
    {"posx", Word::Posx, 0, "float"},
    {"posy", Word::Posy, 0, "float"},
    {"cmrx", Word::Cmrx, 0, "float"},
    {"cmry", Word::Cmry, 0, "float"},
    {"totl", Word::Totl, 3, "integer"},
    {"rand", Word::Rand, 2, "integer"},
    {"wtik", Word::Wtik, 0, "integer"},
    {"sorc", Word::Sorc, 4, "string"},
    {"vtos", Word::Vtos, 1, "string"},
    {"gnam", Word::Gnam, 0, "string"},
    {"targ", Word::Targ, 0, "agent"},
    {"ownr", Word::Ownr, 0, "agent"},
    {"null", Word::Null, 0, "agent"},
    {"hots", Word::Hots, 0, "agent"},
    {"tack", Word::Tack, 0, "agent"},
    {"trck", Word::Trck, 0, "agent"},
    {"agnt", Word::Agnt, 1, "agent"},
    {"game", Word::Game, 1, "variable"},
};

}  // namespace

bool IsNamespace(std::string_view lowerWord) { return lowerWord == "dbg:" || lowerWord == "mesg"; }

const CommandWord* FindCommand(std::string_view lowerName) {
  for (const CommandWord& c : kCommands)
    if (lowerName == c.name) return &c;
  return nullptr;
}

const ValueWord* FindValueWord(std::string_view lowerName) {
  for (const ValueWord& v : kValueWords)
    if (lowerName == v.name) return &v;
  return nullptr;
}

std::span<const CommandWord> AllCommands() { return {kCommands, std::size(kCommands)}; }
std::span<const ValueWord> AllValueWords() { return {kValueWords, std::size(kValueWords)}; }

}  // namespace enginesim

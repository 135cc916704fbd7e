#include "enginesim/Words.h"

#include <iterator>

namespace enginesim {

namespace {

constexpr CommandWord kCommands[] = {
    {"outv", Op::Outv, "d"},
    {"outs", Op::Outs, "s"},
    {"targ", Op::Targ, "a"},
    {"seta", Op::Seta, "va"},
    {"setv", Op::Setv, "vd"},
    {"sets", Op::Sets, "vs"},
    {"adds", Op::Adds, "vs"},
    {"addv", Op::Addv, "vd"},
    {"subv", Op::Subv, "vd"},
    {"mulv", Op::Mulv, "vd"},
    {"divv", Op::Divv, "vd"},
    {"modv", Op::Modv, "vi"},
    {"andv", Op::Andv, "vi"},
    {"orrv", Op::Orrv, "vi"},
    {"negv", Op::Negv, "v"},
    {"kill", Op::Kill, "a"},
    {"rtar", Op::Rtar, "iii"},
    {"cmrt", Op::Cmrt, "i"},
    {"trck", Op::Trck, "aiiii"},
    {"mvto", Op::Mvto, "ff"},
    {"mvby", Op::Mvby, "ff"},
    {"wait", Op::Wait, "i"},
    {"stop", Op::Stop, ""},
    {"mesg writ", Op::MesgWrit, "ai"},
    {"dbg: play", Op::DbgPlay, ""},
    {"dbg: paws", Op::DbgPaws, ""},
    {"dbg: tock", Op::DbgTock, ""},
    {"dbg: tack", Op::DbgTack, "a"},
    {"dbg: flsh", Op::DbgFlsh, ""},
    {"dbg: cpro", Op::DbgCpro, ""},
    {"dbg: prof", Op::DbgProf, ""},
    {"dbg: poll", Op::DbgPoll, ""},
    {"dbg: outs", Op::DbgOuts, "s"},
    {"dbg: outv", Op::DbgOutv, "d"},
    {"doif", Op::Doif, "c"},
    {"elif", Op::ElifTest, "c"},
    {"else", Op::Goto, ""},
    {"endi", Op::Endi, ""},
    {"enum", Op::Enum, "iii"},
    {"etch", Op::Etch, "iii"},
    {"esee", Op::Esee, "iii"},
    {"epas", Op::Epas, "iii"},
    {"econ", Op::Econ, "a"},
    {"next", Op::Next, ""},
    {"reps", Op::Reps, "i"},
    {"repe", Op::Repe, ""},
    {"loop", Op::Loop, ""},
    {"untl", Op::Untl, "c"},
    {"ever", Op::Ever, ""},
};

constexpr ValueWord kValueWords[] = {
    {"paws", Word::Paws, "", "integer"},
    {"fmly", Word::Fmly, "", "integer"},
    {"gnus", Word::Gnus, "", "integer"},
    {"spcs", Word::Spcs, "", "integer"},
    {"unid", Word::Unid, "", "integer"},
    {"codf", Word::Codf, "", "integer"},
    {"codg", Word::Codg, "", "integer"},
    {"cods", Word::Cods, "", "integer"},
    {"code", Word::Code, "", "integer"},
    {"codp", Word::Codp, "", "integer"},
    {"posx", Word::Posx, "", "float"},
    {"posy", Word::Posy, "", "float"},
    {"cmrx", Word::Cmrx, "", "float"},
    {"cmry", Word::Cmry, "", "float"},
    {"totl", Word::Totl, "iii", "integer"},
    {"rand", Word::Rand, "ii", "integer"},
    {"wtik", Word::Wtik, "", "integer"},
    {"sorc", Word::Sorc, "iiii", "string"},
    {"vtos", Word::Vtos, "d", "string"},
    {"gnam", Word::Gnam, "", "string"},
    {"targ", Word::Targ, "", "agent"},
    {"ownr", Word::Ownr, "", "agent"},
    {"null", Word::Null, "", "agent"},
    {"hots", Word::Hots, "", "agent"},
    {"tack", Word::Tack, "", "agent"},
    {"trck", Word::Trck, "", "agent"},
    {"agnt", Word::Agnt, "i", "agent"},
    {"game", Word::Game, "s", "variable"},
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

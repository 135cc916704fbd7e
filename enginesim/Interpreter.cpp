#include "enginesim/Interpreter.h"

#include <algorithm>
#include <cstdint>

#include "enginesim/SimTexts.h"
#include "enginesim/World.h"

namespace enginesim {

namespace {

// Thrown inside the interpreter only; Run turns it into RunEnd::kFailed.
struct RunError {
  std::string text;
};

[[noreturn]] void Fail(std::string text) { throw RunError{std::move(text)}; }

constexpr size_t kMaxGameVariables = 10000;
// Steps a world tick asked for by a request costs at least, besides its own.
constexpr int64_t kTickCost = 100;

const char* Described(const Value& v) {
  return v.kind == Value::Kind::kAgent && v.agent == kNoAgent ? texts::kNullAgent : KindName(v.kind);
}

// Wraps a 64-bit result into the 32-bit range, as the engine's integers do.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

const char* RelationName(Relation r) {
  switch (r) {
    case Relation::kEq: return "eq";
    case Relation::kNe: return "ne";
    case Relation::kGt: return "gt";
    case Relation::kLt: return "lt";
    case Relation::kGe: return "ge";
    case Relation::kLe: return "le";
  }
  return "eq";
}

template <typename T>
bool Holds(Relation r, const T& a, const T& b) {
  switch (r) {
    case Relation::kEq: return a == b;
    case Relation::kNe: return !(a == b);
    case Relation::kGt: return b < a;
    case Relation::kLt: return a < b;
    case Relation::kGe: return !(a < b);
    case Relation::kLe: return !(b < a);
  }
  return false;
}

// What a statement lets the run do next.
enum class Flow { kContinue, kYield, kStop };

// The groups of Program.h's Op, each run by a function of its own.
enum class OpGroup { kValues, kAgents, kDebug, kFlow };

// clang-format off
OpGroup GroupOf(Op op) {
  switch (op) {
    case Op::kOutv: case Op::kOuts: case Op::kTarg: case Op::kSeta: case Op::kSetv: case Op::kSets:
    case Op::kAdds: case Op::kAddv: case Op::kSubv: case Op::kMulv: case Op::kDivv: case Op::kModv:
    case Op::kAndv: case Op::kOrrv: case Op::kNegv:
      return OpGroup::kValues;
    case Op::kKill: case Op::kRtar: case Op::kCmrt: case Op::kTrck: case Op::kMvto: case Op::kMvby:
    case Op::kWait: case Op::kStop: case Op::kMesgWrit:
      return OpGroup::kAgents;
    case Op::kDbgPlay: case Op::kDbgPaws: case Op::kDbgTock: case Op::kDbgTack: case Op::kDbgFlsh:
    case Op::kDbgCpro: case Op::kDbgProf: case Op::kDbgPoll: case Op::kDbgOuts: case Op::kDbgOutv:
      return OpGroup::kDebug;
    case Op::kDoif: case Op::kElifTest: case Op::kGoto: case Op::kEndi: case Op::kEnum: case Op::kEtch:
    case Op::kEsee: case Op::kEpas: case Op::kEcon: case Op::kNext: case Op::kReps: case Op::kRepe:
    case Op::kLoop: case Op::kUntl: case Op::kEver:
      return OpGroup::kFlow;
  }
  return OpGroup::kFlow;
}
// clang-format on

class Machine {
 public:
  Machine(World& world, ScriptRun& run, int64_t& budget, std::string* output)
      : world_(world), run_(run), budget_(budget), output_(output) {}

  RunEnd Go() {
    std::shared_ptr<const Program> program = run_.program;  // stays alive whatever the run does
    while (run_.pc < program->statements.size()) {
      if (budget_ <= 0) return RunEnd::kYielded;
      --budget_;
      if (!run_.isRequest) ++world_.profile[run_.key].statements;
      Flow flow = Step(program->statements[run_.pc]);
      if (flow == Flow::kStop) return RunEnd::kFinished;
      if (run_.ownr != kNoAgent && !world_.Find(run_.ownr)) return RunEnd::kFinished;  // killed itself
      if (flow == Flow::kYield) return RunEnd::kYielded;
    }
    return RunEnd::kFinished;
  }

 private:
  // --- values ---

  Agent& Target(const std::string& word) {
    Agent* a = world_.Find(run_.targ);
    if (!a) Fail(texts::NoTarget(word));
    return *a;
  }

  Agent& Owner(const std::string& word) {
    Agent* a = world_.Find(run_.ownr);
    if (!a) Fail(texts::NoOwner(word));
    return *a;
  }

  // World::Matching, paid for: a scan of the world costs a step per 16 agents.
  std::vector<int32_t> Matching(int32_t family, int32_t genus, int32_t species) {
    budget_ -= static_cast<int64_t>(world_.Population() / 16);
    return world_.Matching(family, genus, species);
  }

  Value AgentValue(int32_t id) { return Value::AgentRef(world_.Find(id) ? id : kNoAgent); }

  Value Number(const Expr& e, const std::string& who) {
    Value v = Eval(e);
    if (!v.IsNumber()) Fail(texts::BadArgument(who, texts::kWantNumber, Described(v)));
    return v;
  }
  int32_t Int(const Expr& e, const std::string& who) { return Number(e, who).AsInt(); }
  float Real(const Expr& e, const std::string& who) { return Number(e, who).AsFloat(); }

  std::string String(const Expr& e, const std::string& who) {
    Value v = Eval(e);
    if (v.kind != Value::Kind::kString) Fail(texts::BadArgument(who, texts::kWantString, Described(v)));
    return std::move(v.text);
  }

  // The agent's unique id; null is allowed only when `nullOk`.
  int32_t AgentId(const Expr& e, const std::string& who, bool nullOk) {
    Value v = Eval(e);
    if (v.kind != Value::Kind::kAgent) Fail(texts::BadArgument(who, texts::kWantAgent, Described(v)));
    if (v.agent == kNoAgent && !nullOk) Fail(texts::BadArgument(who, texts::kWantAgent, texts::kNullAgent));
    return v.agent;
  }

  Value Eval(const Expr& e) {
    switch (e.word) {
      case Word::kLiteral: return e.literal;
      case Word::kPaws: return Value::Int(world_.paused ? 1 : 0);
      case Word::kFmly: return Value::Int(Target(e.name).family);
      case Word::kGnus: return Value::Int(Target(e.name).genus);
      case Word::kSpcs: return Value::Int(Target(e.name).species);
      case Word::kUnid: return Value::Int(Target(e.name).id);
      case Word::kCodf:
      case Word::kCodg:
      case Word::kCods:
      case Word::kCode:
      case Word::kCodp: {
        const ScriptRun& r = Target(e.name).run;
        if (!r.Running()) return Value::Int(-1);
        switch (e.word) {
          case Word::kCodf: return Value::Int(static_cast<int32_t>(r.key.family));
          case Word::kCodg: return Value::Int(static_cast<int32_t>(r.key.genus));
          case Word::kCods: return Value::Int(static_cast<int32_t>(r.key.species));
          case Word::kCode: return Value::Int(static_cast<int32_t>(r.key.event));
          default: return Value::Int(r.Position());
        }
      }
      case Word::kPosx: return Value::Real(Target(e.name).x);
      case Word::kPosy: return Value::Real(Target(e.name).y);
      case Word::kCmrx: return Value::Real(world_.cameraX);
      case Word::kCmry: return Value::Real(world_.cameraY);
      case Word::kTotl: {
        int32_t f = Int(e.args[0], e.name), g = Int(e.args[1], e.name), s = Int(e.args[2], e.name);
        return Value::Int(static_cast<int32_t>(Matching(f, g, s).size()));
      }
      case Word::kRand: {
        int32_t low = Int(e.args[0], e.name);
        return Value::Int(world_.Random(low, Int(e.args[1], e.name)));
      }
      case Word::kWtik: return Value::Int(Wrap(world_.ticks));
      case Word::kSorc: {
        int32_t k[4];
        for (int i = 0; i < 4; ++i) k[i] = Int(e.args[static_cast<size_t>(i)], e.name);
        const Script* s = nullptr;
        if (k[0] >= 0 && k[1] >= 0 && k[2] >= 0 && k[3] >= 0)
          s = world_.FindScript(ScriptKey{static_cast<uint32_t>(k[0]), static_cast<uint32_t>(k[1]),
                                          static_cast<uint32_t>(k[2]), static_cast<uint32_t>(k[3])});
        if (!s) Fail(texts::NoScript(k[0], k[1], k[2], k[3]));
        return Value::Str(s->source);
      }
      case Word::kVtos: return Value::Str(FormatNumber(Number(e.args[0], e.name)));
      case Word::kGnam: return Value::Str(world_.gameName);
      case Word::kTarg: return AgentValue(run_.targ);
      case Word::kOwnr: return AgentValue(run_.ownr);
      case Word::kNull: return Value::AgentRef(kNoAgent);
      case Word::kHots: return AgentValue(world_.hotspot);
      case Word::kTack: return AgentValue(world_.followed);
      case Word::kTrck: return AgentValue(world_.tracked);
      case Word::kAgnt: return AgentValue(Int(e.args[0], e.name));
      case Word::kVa:
      case Word::kOv:
      case Word::kMv: {
        Value v = Slot(e);
        if (v.kind == Value::Kind::kAgent) return AgentValue(v.agent);  // a dead agent reads as null
        return v;
      }
      case Word::kGame: {
        auto it = world_.gameVariables.find(String(e.args[0], e.name));
        if (it == world_.gameVariables.end()) return Value::Int(0);
        if (it->second.kind == Value::Kind::kAgent) return AgentValue(it->second.agent);
        return it->second;
      }
    }
    return Value();
  }

  // The storage of a variable. Valid until the world changes its agents.
  Value& Slot(const Expr& e) {
    switch (e.word) {
      case Word::kVa: return run_.va[static_cast<size_t>(e.index)];
      case Word::kOv: return Target(e.name).ov[static_cast<size_t>(e.index)];
      case Word::kMv: return Owner(e.name).ov[static_cast<size_t>(e.index)];
      default: {  // Game
        std::string name = String(e.args[0], e.name);
        auto it = world_.gameVariables.find(name);
        if (it != world_.gameVariables.end()) return it->second;
        if (world_.gameVariables.size() >= kMaxGameVariables) Fail(texts::kTooManyGameVariables);
        return world_.gameVariables[name];
      }
    }
  }

  bool Compare(const Comparison& c, const std::string& who) {
    Value a = Eval(c.left), b = Eval(c.right);
    if (a.IsNumber() && b.IsNumber()) {
      if (a.kind == Value::Kind::kInteger && b.kind == Value::Kind::kInteger)
        return Holds(c.relation, a.integer, b.integer);
      return Holds(c.relation, a.AsFloat(), b.AsFloat());
    }
    if (a.kind != b.kind) Fail(texts::BadArgument(who, texts::WantSameKind(Described(a)), Described(b)));
    if (a.kind == Value::Kind::kString) return Holds(c.relation, a.text, b.text);
    if (c.relation != Relation::kEq && c.relation != Relation::kNe)
      Fail(texts::BadArgument(who, texts::kWantAgentRelation, texts::Quote(RelationName(c.relation))));
    return Holds(c.relation, a.agent, b.agent);
  }

  bool Test(const Condition& c, const std::string& who) {
    bool result = Compare(c.terms[0], who);
    for (size_t i = 1; i < c.terms.size(); ++i) {
      bool isAnd = c.joinAnd[i - 1];
      if (isAnd ? !result : result) continue;  // already decided
      result = Compare(c.terms[i], who);
    }
    return result;
  }

  void Print(std::string_view text) {
    if (!output_) return;
    if (output_->size() + text.size() > kMaxOutput) Fail(texts::kOutputTooLong);
    output_->append(text);
  }

  // --- statements ---

  void Arithmetic(const Statement& s) {
    Value b = Number(s.args[1], s.name);
    Value& a = Slot(s.args[0]);
    if (!a.IsNumber()) Fail(texts::BadArgument(s.name, texts::kWantNumberVariable, Described(a)));
    if ((s.op == Op::kDivv || s.op == Op::kModv) && b.AsFloat() == 0) Fail(texts::kDivisionByZero);
    if (s.op == Op::kModv || s.op == Op::kAndv || s.op == Op::kOrrv) {
      int64_t x = a.AsInt(), y = b.AsInt();
      if (s.op == Op::kModv && y == 0)
        Fail(texts::kDivisionByZero);  // a float divisor below 1 truncates to 0
      a = Value::Int(Wrap(s.op == Op::kModv ? (y == -1 ? 0 : x % y) : s.op == Op::kAndv ? (x & y) : (x | y)));
      return;
    }
    if (a.kind == Value::Kind::kFloat || b.kind == Value::Kind::kFloat) {
      float x = a.AsFloat(), y = b.AsFloat();
      a = Value::Real(s.op == Op::kAddv   ? x + y
                      : s.op == Op::kSubv ? x - y
                      : s.op == Op::kMulv ? x * y
                                          : x / y);
      return;
    }
    int64_t x = a.integer, y = b.integer;
    int64_t r = s.op == Op::kAddv ? x + y : s.op == Op::kSubv ? x - y : s.op == Op::kMulv ? x * y : x / y;
    a = Value::Int(Wrap(r));
  }

  void Assign(const Statement& s, Value::Kind kind, const char* wanted) {
    Value v = Eval(s.args[1]);
    bool fits = kind == Value::Kind::kInteger ? v.IsNumber() : v.kind == kind;
    if (!fits) Fail(texts::BadArgument(s.name, wanted, Described(v)));
    Slot(s.args[0]) = std::move(v);
  }

  // The innermost open block's frame, which the compiler's nesting makes the
  // one of `op`; checked all the same, so that a fault here cannot corrupt.
  Frame& InnerFrame(Op op, const std::string& closer, const char* opener) {
    if (run_.frames.empty() || run_.frames.back().op != op) Fail(texts::NoMatching(closer, opener));
    return run_.frames.back();
  }

  // Runs the statement at pc. Every statement but a "wait" and a "stop"
  // moves pc on: to the next statement, or where a flow statement jumps.
  Flow Step(const Statement& s) {
    size_t next = run_.pc + 1;
    switch (GroupOf(s.op)) {
      case OpGroup::kValues: ValueCommand(s); break;
      case OpGroup::kAgents: {
        const Flow flow = AgentCommand(s);
        if (flow != Flow::kContinue) return flow;
        break;
      }
      case OpGroup::kDebug: DebugCommand(s); break;
      case OpGroup::kFlow: next = FlowStatement(s, next); break;
    }
    run_.pc = next;
    return Flow::kContinue;
  }

  // Output and variables: outv, outs, targ, seta/setv/sets, adds, the
  // arithmetic of addv to negv.
  void ValueCommand(const Statement& s) {
    switch (s.op) {
      case Op::kOutv: {
        Value v = Eval(s.args[0]);
        if (v.kind == Value::Kind::kAgent)
          Print(std::to_string(v.agent));
        else if (v.IsNumber())
          Print(FormatNumber(v));
        else
          Fail(texts::BadArgument(s.name, texts::kWantNumberOrAgent, Described(v)));
        break;
      }
      case Op::kOuts: Print(String(s.args[0], s.name)); break;
      case Op::kTarg: run_.targ = AgentId(s.args[0], s.name, true); break;
      case Op::kSeta: Assign(s, Value::Kind::kAgent, texts::kWantAgent); break;
      case Op::kSetv: Assign(s, Value::Kind::kInteger, texts::kWantNumber); break;
      case Op::kSets: Assign(s, Value::Kind::kString, texts::kWantString); break;
      case Op::kAdds: {
        std::string tail = String(s.args[1], s.name);
        Value& a = Slot(s.args[0]);
        if (a.kind != Value::Kind::kString)
          Fail(texts::BadArgument(s.name, texts::kWantStringVariable, Described(a)));
        if (a.text.size() + tail.size() > kMaxString) Fail(texts::kStringTooLong);
        a.text += tail;
        break;
      }
      case Op::kNegv: {
        Value& a = Slot(s.args[0]);
        if (!a.IsNumber()) Fail(texts::BadArgument(s.name, texts::kWantNumberVariable, Described(a)));
        a = a.kind == Value::Kind::kFloat ? Value::Real(-a.real) : Value::Int(Wrap(-int64_t{a.integer}));
        break;
      }
      default: Arithmetic(s); break;  // addv, subv, mulv, divv, modv, andv, orrv
    }
  }

  // What agents and the camera do: kill, rtar, cmrt, trck, mvto/mvby,
  // mesg writ, and the two that end this run: wait and stop.
  Flow AgentCommand(const Statement& s) {
    switch (s.op) {
      case Op::kKill: {
        int32_t id = AgentId(s.args[0], s.name, false);
        world_.Kill(*world_.Find(id));
        break;
      }
      case Op::kRtar: {
        int32_t f = Int(s.args[0], s.name), g = Int(s.args[1], s.name), sp = Int(s.args[2], s.name);
        std::vector<int32_t> ids = Matching(f, g, sp);
        run_.targ = ids.empty()
                        ? kNoAgent
                        : ids[static_cast<size_t>(world_.Random(0, static_cast<int32_t>(ids.size()) - 1))];
        break;
      }
      case Op::kCmrt: {
        Int(s.args[0], s.name);  // the pan style: the sample camera always jumps
        Agent& t = Target(s.name);
        world_.cameraX = t.x;
        world_.cameraY = t.y;
        break;
      }
      case Op::kTrck: {
        int32_t id = AgentId(s.args[0], s.name, true);
        for (size_t i = 1; i < 5; ++i) Int(s.args[i], s.name);  // placement, style, transition
        world_.tracked = id;
        if (Agent* a = world_.Find(id)) {
          world_.cameraX = a->x;
          world_.cameraY = a->y;
        }
        break;
      }
      case Op::kMvto:
      case Op::kMvby: {
        float x = Real(s.args[0], s.name), y = Real(s.args[1], s.name);
        Agent& t = Target(s.name);
        if (s.op == Op::kMvby) {
          x += t.x;
          y += t.y;
        }
        t.x = x;
        t.y = y;
        break;
      }
      case Op::kWait: {
        if (run_.isRequest) Fail(texts::kWaitInRequest);
        int32_t n = Int(s.args[0], s.name);
        run_.waitLeft = n < 1 ? 1 : n;
        return Flow::kYield;  // pc stays on the wait; StepAgent moves past it
      }
      case Op::kStop: return Flow::kStop;
      case Op::kMesgWrit: {
        int32_t id = AgentId(s.args[0], s.name, false);
        int32_t event = Int(s.args[1], s.name);
        if (event < 0) Fail(texts::BadArgument(s.name, texts::kWantEventNumber, texts::kNegativeNumber));
        world_.Find(id)->pendingEvent = event;
        break;
      }
      default: break;
    }
    return Flow::kContinue;
  }

  // The "dbg:" commands: the engine's debug state, profiling and trace.
  void DebugCommand(const Statement& s) {
    switch (s.op) {
      case Op::kDbgPlay: world_.paused = false; break;
      case Op::kDbgPaws: world_.paused = true; break;
      case Op::kDbgTock:
        if (!run_.isRequest) Fail(texts::NotInAgentScript(s.name));
        budget_ -= std::max<int64_t>(kTickCost, static_cast<int64_t>(world_.Population()));
        world_.Tick();
        break;
      case Op::kDbgTack: {
        if (!run_.isRequest) Fail(texts::NotInAgentScript(s.name));
        int32_t id = AgentId(s.args[0], s.name, true);
        if (id != kNoAgent && id == world_.followed)
          budget_ -= kTickCost * world_.StepFollowed(id);
        else
          world_.followed = id;
        break;
      }
      case Op::kDbgFlsh: ++world_.inputFlushes; break;
      case Op::kDbgCpro: world_.profile.clear(); break;
      case Op::kDbgProf: Print(world_.ProfileCsv()); break;
      case Op::kDbgPoll:
        if (!run_.isRequest) Fail(texts::NotInAgentScript(s.name));
        Print(world_.trace);
        world_.trace.clear();
        break;
      case Op::kDbgOuts: world_.Trace(String(s.args[0], s.name)); break;
      case Op::kDbgOutv: world_.Trace(FormatNumber(Number(s.args[0], s.name))); break;
      default: break;
    }
  }

  // The block statements the compiler joined by their jumps; returns the
  // index of the statement to run next: `next`, the one after this, or the
  // statement's jump.
  size_t FlowStatement(const Statement& s, size_t next) {
    const size_t jump = static_cast<size_t>(s.jump);
    switch (s.op) {
      case Op::kDoif:
      case Op::kElifTest:
      case Op::kUntl: return Test(s.condition, s.name) ? next : jump;
      case Op::kGoto:
      case Op::kEver: return jump;
      case Op::kEnum: return EnumStart(s) ? next : jump;
      case Op::kEtch:
      case Op::kEsee:
      case Op::kEpas:
        // Agents touching, seen by or carried by OWNR: the sample world's
        // agents have no size, sight or hands, so there are never any.
        for (const Expr& a : s.args) Int(a, s.name);
        Owner(s.name);
        return jump;
      case Op::kEcon:  // agents connected to the agent: the sample world has no connections
        AgentId(s.args[0], s.name, false);
        return jump;
      case Op::kNext: return EnumNext(s) ? jump : next;
      case Op::kReps: return RepsStart(s) ? next : jump;
      case Op::kRepe: return RepsNext(s) ? jump : next;
      default: return next;  // endi, loop
    }
  }

  // "enum": opens the block with TARG on the first matching agent; false
  // when none matches (the block is skipped).
  bool EnumStart(const Statement& s) {
    int32_t f = Int(s.args[0], s.name), g = Int(s.args[1], s.name), sp = Int(s.args[2], s.name);
    Frame frame;
    frame.ids = Matching(f, g, sp);
    if (frame.ids.empty()) return false;
    frame.savedTarg = run_.targ;
    run_.targ = frame.ids[0];
    run_.frames.push_back(std::move(frame));
    return true;
  }

  // "next": TARG on the next agent of the enumeration that still lives, and
  // true to run the block again; at the end, TARG back as before the block.
  bool EnumNext(const Statement& s) {
    Frame& f = InnerFrame(Op::kEnum, s.name, texts::kEnumOpener);
    while (++f.at < f.ids.size() && !world_.Find(f.ids[f.at])) {
    }
    if (f.at < f.ids.size()) {
      run_.targ = f.ids[f.at];
      return true;
    }
    run_.targ = f.savedTarg;
    run_.frames.pop_back();
    return false;
  }

  // "reps": opens the block for its count of passes; false for none.
  bool RepsStart(const Statement& s) {
    int32_t n = Int(s.args[0], s.name);
    if (n <= 0) return false;
    Frame frame;
    frame.op = Op::kReps;
    frame.remaining = n;
    run_.frames.push_back(std::move(frame));
    return true;
  }

  // "repe": true while passes remain.
  bool RepsNext(const Statement& s) {
    Frame& f = InnerFrame(Op::kReps, s.name, texts::kRepsOpener);
    if (--f.remaining > 0) return true;
    run_.frames.pop_back();
    return false;
  }

  World& world_;
  ScriptRun& run_;
  int64_t& budget_;
  std::string* output_;
};

}  // namespace

RunEnd Run(World& world, ScriptRun& run, int64_t& budget, std::string* output, std::string& error) {
  if (!run.program) return RunEnd::kFinished;
  try {
    return Machine(world, run, budget, output).Go();
  } catch (const RunError& e) {
    error = e.text;
    return RunEnd::kFailed;
  }
}

}  // namespace enginesim

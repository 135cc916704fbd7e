#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "enginesim/Program.h"
#include "enginesim/Value.h"

namespace enginesim {

class World;

// A script's event key: family, genus, species and event number.
struct ScriptKey {
  uint32_t family = 0, genus = 0, species = 0, event = 0;
  auto operator<=>(const ScriptKey&) const = default;
};

// One open "enum" or "reps" block of a running script.
struct Frame {
  Op op = Op::kEnum;
  std::vector<int32_t> ids;      // Enum: the agents to visit, by unique id
  size_t at = 0;                 // Enum: index into ids of the current agent
  int32_t savedTarg = kNoAgent;  // Enum: TARG before the block, restored after it
  int64_t remaining = 0;         // Reps: passes still to run
};

// The state of one running piece of VESK: a request's text, or the event
// script an agent is running. A script that has run its last statement is
// over: `program` is reset then.
struct ScriptRun {
  std::shared_ptr<const Program> program;
  ScriptKey key;  // agents only: which script this is
  size_t pc = 0;  // index of the next statement
  int32_t targ = kNoAgent;
  int32_t ownr = kNoAgent;  // the agent whose script this is; null for requests
  std::array<Value, 100> va;
  std::vector<Frame> frames;
  int32_t waitLeft = 0;    // > 0 while a "wait" at pc holds the script
  bool isRequest = false;  // requests may tick the world and read the trace; scripts may not

  bool Running() const { return program && pc < program->statements.size(); }
  // Source offset of the statement at pc, -1 when the script is over.
  int Position() const { return Running() ? program->statements[pc].offset : -1; }
};

enum class RunEnd {
  kFinished,  // ran past its last statement, or "stop"
  kYielded,   // the step budget is used up, or a "wait" holds the script
  kFailed,    // a run-time error; `error` holds its text
};

// Output of a request is limited to this many bytes, strings to kMaxString.
inline constexpr size_t kMaxOutput = 4u << 20;
inline constexpr size_t kMaxString = 1u << 20;

// Runs `run` from its pc against `world` until it finishes, fails, waits or
// has taken `budget` steps (each statement is one step; a world tick that a
// request asks for with "dbg: tock" costs one more step per agent, and at
// least 100).
// `budget` is decreased by the steps taken. Text that the script prints goes
// to `output`; null for agents' scripts, whose outv/outs are dropped.
RunEnd Run(World& world, ScriptRun& run, int64_t& budget, std::string* output, std::string& error);

}  // namespace enginesim

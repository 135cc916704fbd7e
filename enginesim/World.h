#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "enginesim/Interpreter.h"
#include "enginesim/Program.h"
#include "enginesim/Value.h"

namespace enginesim {

// An agent of the world.
struct Agent {
  int32_t id = 0;
  int32_t family = 0, genus = 0, species = 0;
  float x = 0, y = 0;
  std::array<Value, 100> ov;   // object variables ov00-ov99
  ScriptRun run;               // the event script it is running, if any
  int32_t timerRate = 0;       // ticks between two starts of its timer script; 0 never
  int32_t timerLeft = 0;       // ticks until the next start of its timer script
  int32_t pendingEvent = -1;   // event sent by "mesg writ", started when idle
  int64_t diesAt = -1;         // tick at which it dies of age, -1 never
  uint64_t statementsRun = 0;  // statements its scripts ran, for single-stepping
  bool dead = false;           // killed; removed from the world by Reap
};

// A kind of agent: the classifier with its timer rate and life span.
struct Breed {
  int32_t family = 0, genus = 0, species = 0;
  int32_t timerRate = 5;  // ticks between timer script starts
  int32_t lifespan = 0;   // ticks a born agent lives, 0 for ever
  bool born = false;      // agents of this kind are born as the world ticks
};

// An event script: its source as "outs sorc" prints it, and its compiled form.
struct Script {
  std::string source;
  std::shared_ptr<const Program> program;
};

// Counts of one script since the last "dbg: cpro".
struct ProfileEntry {
  uint64_t runs = 0;        // times it was started
  uint64_t statements = 0;  // statements it executed
};

// The timer script's event number.
inline constexpr uint32_t kTimerEvent = 9;

// The sample world: agents, their scripts, and the engine's debug state.
// Plain data with the operations that keep it consistent; the interpreter
// (Interpreter.cpp) reads and changes the fields directly. Not synchronised:
// SimEngine serialises all access.
class World {
 public:
  World() = default;

  // --- set-up (world files) ---
  // Adds a breed; a later one of the same classifier replaces it.
  void AddBreed(const Breed& breed);
  const Breed* FindBreed(int32_t family, int32_t genus, int32_t species) const;
  // Adds an agent of a known breed at (x, y) and returns it; its timer
  // starts at a random point of its period.
  Agent& AddAgent(const Breed& breed, float x, float y);
  void AddScript(const ScriptKey& key, Script script);

  // --- queries ---
  // The living agent with this unique id, or null. The pointer stays valid
  // until the next Reap (adding agents does not move the others).
  Agent* Find(int32_t id);
  const Script* FindScript(const ScriptKey& key) const;
  // Unique ids of living agents whose classifier matches; 0 matches any.
  std::vector<int32_t> Matching(int32_t family, int32_t genus, int32_t species) const;
  size_t LivingCount() const;
  // Agents held, dead ones not yet reaped included; constant time.
  size_t Population() const { return agents_.size(); }

  // --- changes ---
  // Marks the agent dead and lets go of it as followed or tracked agent.
  void Kill(Agent& agent);
  // Removes dead agents. Call only when no script of an agent is running.
  void Reap();
  // Starts the script of `event` on the agent when one exists; returns
  // whether it did. A script already running is replaced.
  bool StartScript(Agent& agent, uint32_t event);
  // One tick of the whole world: every agent's share, deaths of age,
  // births, the pointer and the camera. Ignores pause and following.
  void Tick();
  // One agent's share of a tick: its script runs one statement (or its wait
  // counts down), or, when idle, its timer counts down.
  void StepAgent(Agent& agent);
  // One step of a followed agent's code: ticks the world until the agent
  // has run one statement, at most kMaxStepTicks times, and returns the
  // number of ticks. Ends early when the agent dies.
  int StepFollowed(int32_t id);
  static constexpr int kMaxStepTicks = 100;
  // Appends to the debug trace, dropping its oldest half when it would grow
  // past kMaxTrace.
  void Trace(std::string_view text);
  // A random integer in [low, high] (either order) from the world's own
  // deterministic generator.
  int32_t Random(int32_t low, int32_t high);
  void Seed(uint64_t seed) { rng_ = seed; }
  // What "dbg: prof" prints: texts::kProfileHeader, then one line per
  // script in `profile`, in key order: family, genus, species, event, runs,
  // statements and statements per run (0 for none), comma separated.
  std::string ProfileCsv() const;

  static constexpr size_t kMaxTrace = 1u << 20;
  static constexpr size_t kMaxAgents = 2000;  // an agent takes some 10 KiB

  // --- the engine's debug state, read and written by the interpreter ---
  std::string gameName = "Sample World";
  bool paused = false;
  int32_t followed = kNoAgent;  // "dbg: tack": agent single-stepped by requests
  int32_t tracked = kNoAgent;   // "trck": agent the camera follows
  int32_t hotspot = kNoAgent;   // the agent under the pointer
  float cameraX = 400, cameraY = 300;
  int64_t ticks = 0;                           // world ticks so far
  uint64_t inputFlushes = 0;                   // "dbg: flsh" count; the world has no input queue of its own
  std::string trace;                           // debug trace not yet fetched by "dbg: poll"
  std::map<ScriptKey, ProfileEntry> profile;   // by script; emptied by "dbg: cpro"
  std::map<std::string, Value> gameVariables;  // game "name"
  int32_t birthEvery = 0;                      // ticks between births, 0 for none
  int32_t maxAgents = 0;                       // no births while this many agents live
  int32_t pointerEvery = 5;                    // ticks between moves of the pointer

 private:
  std::map<int32_t, Agent> agents_;  // by unique id; ordered, so listings are sorted
  std::vector<Breed> breeds_;
  std::map<ScriptKey, Script> scripts_;
  int32_t nextId_ = 1000;
  uint64_t rng_ = 0x5eed;

  uint64_t NextRandom();
  void MovePointer();
  void Births();
};

}  // namespace enginesim

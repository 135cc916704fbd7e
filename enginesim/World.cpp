/*
 * Keeps the simulated world: breeds, agents by unique id, installed scripts, the profile and the
 * debug trace. Tick advances one step. It steps each living agent's script by at most one
 * statement, then kills agents past their lifespan and erases the dead. Finally it adds births,
 * moves the pointer and moves the camera onto the tracked agent. Dying is in two stages: Kill only
 * marks an agent, and Find and Matching skip marked agents until Reap erases them. All randomness
 * comes from one seeded generator consumed in call order, so the same seed and calls give the same
 * world.
 */
#include "enginesim/World.h"

#include <algorithm>

#include "enginesim/SimTexts.h"

namespace enginesim {

void World::AddBreed(const Breed& breed) {
  // A breed with the same family, genus and species replaces the earlier one in place, so each
  // classifier has at most one breed.
  for (Breed& b : breeds_) {
    if (b.family == breed.family && b.genus == breed.genus && b.species == breed.species) {
      b = breed;
      return;
    }
  }
  breeds_.push_back(breed);
}

const Breed* World::FindBreed(int32_t family, int32_t genus, int32_t species) const {
  for (const Breed& b : breeds_)
    if (b.family == family && b.genus == genus && b.species == species) return &b;
  return nullptr;
}

Agent& World::AddAgent(const Breed& breed, float x, float y) {
  // Ids come from a counter that only grows, so an id whose agent was reaped is not handed out
  // again, and old Values naming it find nothing.
  Agent& a = agents_[nextId_];
  a.id = nextId_++;
  a.family = breed.family;
  a.genus = breed.genus;
  a.species = breed.species;
  a.x = x;
  a.y = y;
  a.timerRate = breed.timerRate;
  // The first countdown is random in 1..timerRate, which staggers the timer events of agents of
  // one breed. A rate of 0 gives no timer.
  a.timerLeft = breed.timerRate > 0 ? Random(1, breed.timerRate) : 0;
  return a;
}

void World::AddScript(const ScriptKey& key, Script script) { scripts_[key] = std::move(script); }

Agent* World::Find(int32_t id) {
  auto it = agents_.find(id);
  // A dead agent still in the map is treated as absent, so scripts cannot reach it between Kill
  // and Reap.
  return it == agents_.end() || it->second.dead ? nullptr : &it->second;
}

const Script* World::FindScript(const ScriptKey& key) const {
  auto it = scripts_.find(key);
  return it == scripts_.end() ? nullptr : &it->second;
}

std::vector<int32_t> World::Matching(int32_t family, int32_t genus, int32_t species) const {
  std::vector<int32_t> ids;
  for (const auto& [id, a] : agents_) {
    if (a.dead) continue;
    // A zero in any classifier part matches every value there, so Matching(0, 0, 0) lists all
    // living agents.
    if ((family == 0 || a.family == family) && (genus == 0 || a.genus == genus) &&
        (species == 0 || a.species == species))
      ids.push_back(id);
  }
  return ids;
}

size_t World::LivingCount() const {
  return static_cast<size_t>(
      std::count_if(agents_.begin(), agents_.end(), [](const auto& entry) { return !entry.second.dead; }));
}

void World::Kill(Agent& agent) {
  agent.dead = true;
  // Clearing followed and tracked here keeps the stepping and camera code from holding an id of a
  // dead agent.
  if (followed == agent.id) followed = kNoAgent;
  if (tracked == agent.id) tracked = kNoAgent;
}

void World::Reap() {
  std::erase_if(agents_, [](const auto& entry) { return entry.second.dead; });
}

bool World::StartScript(Agent& agent, uint32_t event) {
  ScriptKey key{static_cast<uint32_t>(agent.family), static_cast<uint32_t>(agent.genus),
                static_cast<uint32_t>(agent.species), event};
  const Script* script = FindScript(key);
  if (!script) return false;
  // Any run in progress is discarded, and the new run starts with both TARG and OWNR set to the
  // agent itself.
  agent.run = ScriptRun();
  agent.run.program = script->program;
  agent.run.key = key;
  agent.run.targ = agent.id;
  agent.run.ownr = agent.id;
  // A run is counted even when the script is empty.
  ++profile[key].runs;
  // The program is released so that Running() is false on the next step. The function still
  // reports true, so a pending event that finds an empty script still takes the place of this
  // tick's timer.
  if (!agent.run.Running()) agent.run.program.reset();  // an empty script is over at once
  return true;
}

void World::StepAgent(Agent& agent) {
  if (agent.dead) return;
  if (!agent.run.Running()) {
    // A pending event is served before the timer, and if its script exists the timer is not
    // counted down on this tick.
    if (agent.pendingEvent >= 0) {
      uint32_t event = static_cast<uint32_t>(agent.pendingEvent);
      agent.pendingEvent = -1;
      if (StartScript(agent, event)) return;
    }
    // The countdown is reloaded before the timer script starts. Example: rate 3 fires on every
    // third idle tick.
    if (agent.timerRate > 0 && --agent.timerLeft <= 0) {
      agent.timerLeft = agent.timerRate;
      StartScript(agent, kTimerEvent);
    }
    return;
  }
  if (agent.run.waitLeft > 0) {
    // Example: a wait of 2 spends this tick and the next. When the count reaches zero, pc moves
    // past the wait and the next statement runs in the same tick.
    if (--agent.run.waitLeft > 0) return;
    ++agent.run.pc;  // the wait is over; go on with the statement after it
    if (!agent.run.Running()) {
      agent.run.program.reset();
      return;
    }
  }
  // A budget of one statement per tick; Run lowers it as statements run.
  int64_t budget = 1;
  std::string error;
  RunEnd end = Run(*this, agent.run, budget, nullptr, error);
  if (budget <= 0) ++agent.statementsRun;  // a statement ran (a scan of the world may cost more)
  if (end == RunEnd::kFailed) {
    const ScriptKey& k = agent.run.key;
    Trace(texts::ScriptErrorTrace(k.family, k.genus, k.species, k.event, agent.id, error));
  }
  // Unless the script only paused and its agent still lives, the run is reset, which leaves the
  // agent idle for its next event or timer.
  if (end != RunEnd::kYielded || agent.dead) agent.run = ScriptRun();
}

std::string World::ProfileCsv() const {
  std::string csv = texts::kProfileHeader;
  for (const auto& [k, p] : profile) {
    csv += std::to_string(k.family) + "," + std::to_string(k.genus) + "," + std::to_string(k.species) + "," +
           std::to_string(k.event) + "," + std::to_string(p.runs) + "," + std::to_string(p.statements) + "," +
           FormatNumber(
               Value::Real(p.runs ? static_cast<float>(p.statements) / static_cast<float>(p.runs) : 0.0f)) +
           "\n";
  }
  return csv;
}

void World::Tick() {
  ++ticks;
  std::vector<int32_t> ids;
  // Ids are copied first because stepping can kill agents or add them. Find then skips any agent
  // killed earlier in this tick.
  ids.reserve(agents_.size());
  for (const auto& [id, a] : agents_) ids.push_back(id);
  for (int32_t id : ids)
    if (Agent* a = Find(id)) StepAgent(*a);
  for (auto& [id, a] : agents_)
    if (!a.dead && a.diesAt >= 0 && ticks >= a.diesAt) Kill(a);
  Reap();
  Births();
  MovePointer();
  if (Agent* t = Find(tracked)) {
    cameraX = t->x;
    cameraY = t->y;
  }
}

int World::StepFollowed(int32_t id) {
  int taken = 0;
  // Ticks until the followed agent runs a statement, dies or kMaxStepTicks ticks pass. It returns
  // the number of ticks taken, which is 0 if the agent is absent.
  for (Agent* a = Find(id); a && taken < kMaxStepTicks; a = Find(id)) {
    uint64_t before = a->statementsRun;
    Tick();
    ++taken;
    a = Find(id);
    if (!a || a->statementsRun != before) break;
  }
  return taken;
}

void World::Births() {
  if (birthEvery <= 0 || ticks % birthEvery != 0) return;
  // A negative maxAgents is treated as 0, so it stops births, and kMaxAgents caps the count
  // whatever maxAgents says.
  if (LivingCount() >= static_cast<size_t>(std::max(maxAgents, 0)) || LivingCount() >= kMaxAgents) return;
  std::vector<const Breed*> born;
  for (const Breed& b : breeds_)
    if (b.born) born.push_back(&b);
  if (born.empty()) return;
  // One born breed is chosen uniformly. Its agent is placed at a random point with x in 0..800 and
  // y in 0..600.
  const Breed& breed = *born[static_cast<size_t>(Random(0, static_cast<int32_t>(born.size()) - 1))];
  Agent& a = AddAgent(breed, static_cast<float>(Random(0, 800)), static_cast<float>(Random(0, 600)));
  if (breed.lifespan > 0) a.diesAt = ticks + breed.lifespan;
}

void World::MovePointer() {
  if (pointerEvery <= 0 || ticks % pointerEvery != 0) return;
  std::vector<int32_t> ids = Matching(0, 0, 0);
  // Now and then the pointer rests over empty space.
  int32_t pick = Random(0, static_cast<int32_t>(ids.size()) + 1);
  hotspot = pick < static_cast<int32_t>(ids.size()) ? ids[static_cast<size_t>(pick)] : kNoAgent;
}

void World::Trace(std::string_view text) {
  if (trace.size() + text.size() > kMaxTrace) {
    // At least half the trace is dropped, or as much as the new text needs. Example: with a cap of
    // 1000, a 900-byte trace and 200 new bytes, 450 bytes are erased, leaving 650 after the
    // append. Text longer than the cap keeps only its last cap bytes.
    trace.erase(0, std::min(trace.size(), std::max(trace.size() / 2, text.size())));
    if (text.size() > kMaxTrace) text = text.substr(text.size() - kMaxTrace);
  }
  trace.append(text);
}

uint64_t World::NextRandom() {
  // splitmix64: small, fast and the same on every machine.
  uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

int32_t World::Random(int32_t low, int32_t high) {
  if (low > high) std::swap(low, high);
  // The range is inclusive and works in 64 bits, so Random(INT32_MIN, INT32_MAX) does not
  // overflow. Example: Random(1, 6) has a span of 6 and yields 1..6.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
  return static_cast<int32_t>(low + static_cast<int64_t>(NextRandom() % span));
}

}  // namespace enginesim

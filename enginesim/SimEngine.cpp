/*
 * Holds a World behind one mutex and serves requests against it. HandleRequest compiles the VESK
 * text after the "execute\n" prefix into a Program and runs it through the interpreter with a
 * fixed step budget. LoadWorld parses a world file and swaps it in, and Tick advances the world
 * unless it is paused or an agent is followed. Compiling and parsing happen before the lock is
 * taken, so the lock is held only for the run, the swap and the reads and writes of world state.
 */
#include "enginesim/SimEngine.h"

#include <cstdlib>

#include "enginesim/Compiler.h"
#include "enginesim/Interpreter.h"
#include "enginesim/SampleWorld.h"
#include "enginesim/SimTexts.h"
#include "enginesim/World.h"
#include "enginesim/WorldFile.h"
#include "platform/RegularFile.h"

namespace enginesim {

namespace {

constexpr std::string_view kExecutePrefix = "execute\n";
// Steps one request may take; see Run in Interpreter.h.
constexpr int64_t kRequestBudget = 1000000;
// World files larger than this are refused unread.
constexpr std::size_t kMaxWorldFile = std::size_t{16} << 20;

}  // namespace

SimEngine::SimEngine() : world_(std::make_unique<World>()) {
  std::string error;
  if (!ParseWorld(kSampleWorld, "built-in world", *world_, error)) std::abort();  // a defect of this file
}

SimEngine::~SimEngine() = default;

bool SimEngine::LoadWorld(const std::string& path, std::string& error) {
  // Only a regular file: a FIFO would block, and a device such as /dev/zero
  // is no world file (it would read as an empty world).
  std::string text, reason;
  if (platform::ReadRegularFile(path, kMaxWorldFile, text, reason) != platform::FileRead::kRead) {
    error = texts::CannotReadWorld(path);
    return false;
  }
  // Parsing into a fresh world leaves the current one untouched when the file is bad; the lock is
  // needed only for the swap.
  auto world = std::make_unique<World>();
  if (!ParseWorld(text, path, *world, error)) return false;
  std::lock_guard<std::mutex> lock(mu_);
  world_ = std::move(world);
  return true;
}

SimReply SimEngine::HandleRequest(std::string_view request) {
  SimReply reply;
  // The prefix must match byte for byte, line feed included, so "execute" alone or "EXECUTE\n" is
  // refused.
  if (request.substr(0, kExecutePrefix.size()) != kExecutePrefix) {
    reply.status = 1;
    reply.text = texts::kUnknownRequest;
    return reply;
  }
  std::string_view source = request.substr(kExecutePrefix.size());
  // Text after the first zero byte is ignored; with no zero byte, find gives npos and substr keeps
  // the whole text.
  source = source.substr(0, source.find('\0'));
  Program program;
  std::string error;
  if (!Compile(source, program, error)) {
    reply.status = 1;
    reply.text = std::move(error);
    return reply;
  }
  ScriptRun run;
  run.program = std::make_shared<const Program>(std::move(program));
  run.isRequest = true;
  // Each request starts with the full budget; a run that uses it up comes back as kYielded and is
  // reported as too long, not resumed.
  int64_t budget = kRequestBudget;
  std::lock_guard<std::mutex> lock(mu_);
  // Output goes straight into reply.text, so on success that text and status 0 are the reply.
  RunEnd end = Run(*world_, run, budget, &reply.text, error);
  world_->Reap();
  if (end == RunEnd::kFailed || end == RunEnd::kYielded) {
    reply.status = 1;
    // On failure the output printed so far is replaced by the error text.
    reply.text = end == RunEnd::kFailed ? std::move(error) : std::string(texts::kRunsTooLong);
  }
  return reply;
}

void SimEngine::Tick() {
  std::lock_guard<std::mutex> lock(mu_);
  // The same test as Halted: a paused or following engine leaves the tick count unchanged.
  if (world_->paused || world_->followed != kNoAgent) return;
  world_->Tick();
}

void SimEngine::SetGameName(const std::string& name) {
  std::lock_guard<std::mutex> lock(mu_);
  world_->gameName = name;
}

bool SimEngine::Halted() const {
  std::lock_guard<std::mutex> lock(mu_);
  return world_->paused || world_->followed != kNoAgent;
}

int64_t SimEngine::TickCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return world_->ticks;
}

}  // namespace enginesim

#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace enginesim {

class World;

// The sample engine's reply to one request. EngineServer hands it to the
// channel as an engine::EngineReply.
struct SimReply {
  uint32_t status = 0;  // 0 success; 1 the request was refused or its VESK failed
  std::string text;     // the output on success, the error text otherwise
};

// The sample engine without its channel: a small world of agents and the
// interpreter of the VESK subset documented in README.md. All operations are
// safe to call from several threads; one mutex serialises them.
class SimEngine {
 public:
  // The built-in sample world, seeded so that every run ticks the same way.
  SimEngine();
  ~SimEngine();
  SimEngine(const SimEngine&) = delete;
  SimEngine& operator=(const SimEngine&) = delete;

  // Replaces the world by the one a world file describes (format in
  // README.md). Returns false and sets `error` ("FILE:LINE: what is wrong",
  // or "FILE: cannot be read") on a bad file; the world is unchanged then.
  bool LoadWorld(const std::string& path, std::string& error);

  // Runs one request: its bytes without the terminating zero, e.g.
  // "execute\nouts \"hi\"". A request that does not begin with "execute\n"
  // is refused with status 1. Otherwise the VESK text after it (up to a
  // zero byte, if any) is compiled and run to its end: status 0 and what it
  // printed, or status 1 and an error text that names the problem. Never
  // sleeps; every loop is bounded.
  SimReply HandleRequest(std::string_view request);

  // Advances the world by one tick, unless the engine is paused ("dbg: paws")
  // or single-steps an agent ("dbg: tack"); the clock thread may call it
  // every ~100 ms regardless.
  void Tick();

  // Sets the game name that "gnam" gives (a world file's "game" line sets it
  // too, so a program that takes a name of its own sets it after LoadWorld).
  void SetGameName(const std::string& name);

  // Whether Tick currently does nothing: paused, or an agent is followed.
  bool Halted() const;
  // World ticks so far, whoever asked for them.
  int64_t TickCount() const;

 private:
  mutable std::mutex mu_;
  std::unique_ptr<World> world_;  // guarded by mu_
};

}  // namespace enginesim

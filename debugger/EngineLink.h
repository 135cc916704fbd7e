#pragma once

// The one road from the debugger's windows to the engine. The main window,
// its run state, the agent tree, the monitor and every watch window hold an
// EngineLink& and nothing else of the engine; the program gives them a
// RunnerLink over its one CommandRunner, tests give them a scripted link.

#include <cstdint>
#include <string>

namespace engine {
class CommandRunner;
}

namespace debugger {

class EngineLink {
 public:
  virtual ~EngineLink() = default;

  // Has the engine run `text` (with the execute prefix). True with the
  // engine's output in `reply`; false with the failure text there ("Initial
  // connection failed", "Start transaction failed" or the engine's error).
  // `reply` is always overwritten.
  virtual bool Execute(const std::string& text, std::string& reply) = 0;

  // The source of the script (family, genus, species, event) as one block:
  // "scrp f g s e " + source + " endm", with `prefixLength` set to the
  // head's length. On failure the failure text, `prefixLength` untouched.
  virtual std::string FetchScriptSource(std::uint8_t family, std::uint8_t genus, std::uint16_t species,
                                        std::uint16_t event, int& prefixLength) = 0;
};

// The program's link: each call is one request of `runner`, which connects
// afresh for it (engine/CommandRunner.h, down to EngineChannel::Transact).
class RunnerLink final : public EngineLink {
 public:
  // `runner` must outlive the link.
  explicit RunnerLink(engine::CommandRunner& runner) : runner_(&runner) {}

  // Every later call goes to `runner` (Connect to Engine); it must outlive
  // the link or the next SetRunner.
  void SetRunner(engine::CommandRunner& runner) { runner_ = &runner; }

  bool Execute(const std::string& text, std::string& reply) override;
  std::string FetchScriptSource(std::uint8_t family, std::uint8_t genus, std::uint16_t species,
                                std::uint16_t event, int& prefixLength) override;

 private:
  engine::CommandRunner* runner_;
};

}  // namespace debugger

#pragma once

// For tests without an engine: an EngineLink that answers from a script
// and records every request, so a test states the replies and checks the
// exact texts a command sent.

#include <map>
#include <string>
#include <vector>

#include "debugger/EngineLink.h"
#include "engine/CommandRunner.h"

namespace debugger {

class ScriptedEngine : public EngineLink {
 public:
  struct Answer {
    bool ok = true;
    std::string reply;
  };

  // A text found here gets its answer; any other text succeeds with an
  // empty reply. While `running` is false every request fails as it does
  // with no engine.
  bool Execute(const std::string& text, std::string& reply) override {
    sent.push_back(text);
    if (!running) {
      reply = engine::CommandRunner::kConnectFailedText;
      return false;
    }
    const auto found = answers.find(text);
    reply = found == answers.end() ? "" : found->second.reply;
    return found == answers.end() || found->second.ok;
  }

  // Recorded as "source f g s e"; answered from `sources` by "f g s e" as
  // the runner answers (head, source, " endm"), else with a failure text.
  std::string FetchScriptSource(std::uint8_t family, std::uint8_t genus, std::uint16_t species,
                                std::uint16_t event, int& prefixLength) override {
    const std::string script = std::to_string(family) + " " + std::to_string(genus) + " " +
                               std::to_string(species) + " " + std::to_string(event);
    sent.push_back("source " + script);
    const auto found = sources.find(script);
    if (!running || found == sources.end()) return kNoScriptText;
    const std::string head = "scrp " + script + " ";
    prefixLength = static_cast<int>(head.size());
    return head + found->second + " endm";
  }

  static constexpr char kNoScriptText[] = "no such script";

  std::map<std::string, Answer> answers;
  std::map<std::string, std::string> sources;  // by "f g s e"
  bool running = true;
  std::vector<std::string> sent;
};

}  // namespace debugger

/*
 * Forwards each call unchanged to the current runner, always asking Execute to add the execute
 * prefix.
 */
#include "debugger/EngineLink.h"

#include "engine/CommandRunner.h"

namespace debugger {

bool RunnerLink::Execute(const std::string& text, std::string& reply) {
  return runner_->Execute(text, reply, /*withExecutePrefix=*/true);
}

std::string RunnerLink::FetchScriptSource(std::uint8_t family, std::uint8_t genus, std::uint16_t species,
                                          std::uint16_t event, int& prefixLength) {
  return runner_->FetchScriptSource(family, genus, species, event, prefixLength);
}

}  // namespace debugger

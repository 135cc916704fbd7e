/*
 * Builds the status bar's plain texts from the cached run-state flags. The state text is chosen by
 * precedence: no engine, the followed agent, then the drive modes, then paused or running.
 * MakeStatusFields then joins the game and relay host, and leaves the agent count and tick blank
 * whenever that state is "no engine".
 */
#include "debugger/StatusLine.h"

#include "debugger/DebuggerTexts.h"

namespace debugger {

std::string EngineStateText(const RunControl& control, bool treeFilled) {
  // Before any poll the run state knows nothing, so a filled tree is the only sign that an engine
  // was reached.
  if (!control.polled()) return treeFilled ? "connected" : "no engine";
  if (!control.engineAnswers()) return "no engine";
  if (control.followedId() >= 0) return "following agent " + std::to_string(control.followedId());
  if (control.driving()) {
    if (control.drivePaused()) return "drive paused";
    return control.fastDrive() ? "fast drive" : "driven";
  }
  return control.enginePaused() ? "paused" : "running";
}

StatusFields MakeStatusFields(const RunControl& control, bool treeFilled, const std::string& game,
                              const std::string& host, std::size_t agentCount,
                              std::optional<std::int32_t> tick, std::optional<std::size_t> shownCount) {
  StatusFields fields;
  fields.game = host.empty() ? game : game + kRemoteTitleJoin + host;
  fields.state = EngineStateText(control, treeFilled);
  // Comparing the chosen text finds both kinds of "no engine", before the first poll and after a
  // failed one, and blanks the agents and tick fields for both.
  const bool noEngine = fields.state == "no engine";
  // A count of 1 gives "1 agent", while 0 or 3 give "0 agents" or "3 agents".
  if (!noEngine) fields.agents = std::to_string(agentCount) + (agentCount == 1 ? " agent" : " agents");
  if (!noEngine && shownCount) fields.agents += ", " + std::to_string(*shownCount) + " shown";
  if (!noEngine && tick) fields.tick = "tick " + std::to_string(*tick);
  return fields;
}

}  // namespace debugger

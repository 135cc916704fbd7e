#pragma once

// What the main window's status bar keeps on screen besides the command
// prompts: the game (and the relay's host), the engine's run state, the
// number of agents and the world's tick. Plain texts from the run state, so
// that a test reads them without a window.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "debugger/RunControl.h"

namespace debugger {

struct StatusFields {
  std::string game;                // the game's name, " on " and the relay's host when remote
  std::string state;               // EngineStateText
  std::string agents;              // "N agents" ("N agents, M shown" under a filter), "" while there is no engine
  std::string tick;                // "tick N", "" when the engine reports none
};

// The run state in words, in order of precedence: "no engine" (the last
// poll found none), "following agent N", "fast drive", "drive paused",
// "driven", "paused", "running". Before the first poll: "connected" when
// `treeFilled`, else "no engine".
std::string EngineStateText(const RunControl& control, bool treeFilled);

// The fields for the status bar. `tick` is the last reply to TickText()
// that read as a number, nothing otherwise; `shownCount` the agents that
// pass the tree's filter, nothing without one.
StatusFields MakeStatusFields(const RunControl& control, bool treeFilled, const std::string& game,
                              const std::string& host, std::size_t agentCount,
                              std::optional<std::int32_t> tick, std::optional<std::size_t> shownCount = {});

}  // namespace debugger

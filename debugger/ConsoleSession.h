#pragma once

// The monitor's console pane without the window: a line of VESK typed by
// the user goes through the one road to the engine, and its reply (or its
// failure) comes back as transcript text; earlier lines are recalled with
// Up and Down.

#include <cstddef>
#include <string>
#include <vector>

#include "debugger/EngineLink.h"

namespace debugger {

class ConsoleSession {
 public:
  // The most lines the history keeps; the oldest go first.
  static constexpr std::size_t kHistoryLimit = 500;

  // `engine` must outlive the session.
  explicit ConsoleSession(EngineLink& engine) : engine_(engine) {}

  // Runs `line` and returns what the transcript shows of it: "> line", a
  // line break, then the reply, or "Execution failed" and the failure text
  // on its own line; the result always ends with a line break. A blank line
  // is not sent and gives "". A line differing from the last one joins the
  // history; the recall position goes back past the newest line.
  std::string Run(const std::string& line);

  // Up: the line before the one recalled last (the newest at first); the
  // oldest stays. `typed` is kept as the line to come back to.
  std::string Older(const std::string& typed);
  // Down: the line after the one recalled last; past the newest, what was
  // typed before recalling.
  std::string Newer();

  const std::vector<std::string>& history() const { return history_; }

 private:
  EngineLink& engine_;
  std::vector<std::string> history_;
  std::size_t position_ = 0;  // index into history_; history_.size() is the typed line
  std::string typed_;
};

inline constexpr char kConsoleFailedText[] = "Execution failed";

}  // namespace debugger

/*
 * Keeps the console's history and turns each line into transcript text. Run stores the line, puts
 * the recall index one past the newest entry, and sends the line to the engine. Older and Newer
 * move that index; the slot past the end stands for the saved typed text.
 */
#include "debugger/ConsoleSession.h"

namespace debugger {

std::string ConsoleSession::Run(const std::string& line) {
  if (line.find_first_not_of(" \t") == std::string::npos) return "";
  if (history_.empty() || history_.back() != line) history_.push_back(line);
  if (history_.size() > kHistoryLimit) history_.erase(history_.begin());
  position_ = history_.size();
  typed_.clear();
  std::string reply;
  const bool ok = engine_.Execute(line, reply);
  std::string shown = "> " + line + "\n";
  if (!ok) shown += std::string(kConsoleFailedText) + "\n";
  shown += reply;
  if (shown.back() != '\n') shown += '\n';
  return shown;
}

std::string ConsoleSession::Older(const std::string& typed) {
  if (history_.empty()) return typed;
  // Only the first Up from the typed slot saves the user's text, so later Ups keep it.
  if (position_ == history_.size()) typed_ = typed;
  if (position_ > 0) --position_;
  return history_[position_];
}

std::string ConsoleSession::Newer() {
  if (position_ >= history_.size()) return typed_;
  ++position_;
  return position_ == history_.size() ? typed_ : history_[position_];
}

}  // namespace debugger

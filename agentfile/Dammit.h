#pragma once

#include <string>
#include <utility>

namespace agentfile {

// The error of one block: thrown by value by the tag cursor and the block
// writers, and caught by the block writer that was running, which reports it
// and lets the walk go on with the next block. It carries only its message.
class Dammit {
 public:
  explicit Dammit(std::string message) : message(std::move(message)) {}

  std::string message;  // one of the texts in UnspindlerTexts.h
};

}  // namespace agentfile

#pragma once

// The agent tree's filter: what the user types in the box above the tree,
// read once into a test that each agent key passes or fails.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "debugger/AgentKey.h"

namespace debugger {

class AgentFilter {
 public:
  // No filter: every agent passes.
  AgentFilter() = default;

  // Reads `text`: blank is no filter; one number is a unique id; two or
  // three fields are a classifier pattern "family genus species" where "*"
  // or 0 is any and missing trailing fields are any ("2 13 *", "2 13").
  // Nothing, with a message naming what was wrong in `error`, otherwise.
  static std::optional<AgentFilter> Parse(std::string_view text, std::string& error);

  // Whether a filter is set at all.
  bool active() const { return kind_ != Kind::kNone; }
  // Whether the agent `key` (uniqueId >= 0) passes.
  bool Matches(const AgentKey& key) const;

 private:
  enum class Kind { kNone, kUniqueId, kClassifier };
  Kind kind_ = Kind::kNone;
  std::int32_t uniqueId_ = -1;
  std::array<std::int32_t, 3> fields_{0, 0, 0};  // family, genus, species; 0 is any
};

// The message of a filter text that is neither an id nor a pattern.
inline constexpr char kFilterHelpText[] =
    "Type a unique id (1003) or a classifier pattern (2 13 *; * or 0 is any)";

}  // namespace debugger

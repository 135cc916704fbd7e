#pragma once

#include <compare>
#include <cstdint>

namespace debugger {

// Names a tree item or a watch window's target: family, genus, species and
// unique id, -1 in a field meaning "not given". A key with uniqueId >= 0 is
// one agent, one with uniqueId -1 a classifier level, four -1 values nothing.
// Keys order lexicographically over the four fields as signed integers.
struct AgentKey {
  std::int32_t family = -1;
  std::int32_t genus = -1;
  std::int32_t species = -1;
  std::int32_t uniqueId = -1;

  auto operator<=>(const AgentKey&) const = default;
};

}  // namespace debugger

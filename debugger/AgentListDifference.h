#pragma once

// The difference between two agent lists, which is all the agent tree
// applies on a refresh.

#include <vector>

#include "debugger/AgentKey.h"

namespace debugger {

struct AgentListDifference {
  std::vector<AgentKey> added;    // in `fresh` only, ascending
  std::vector<AgentKey> removed;  // in `old` only, ascending
};

// Walks both ascending lists together once: a key only in `fresh` is added,
// one only in `old` removed, one in both left alone.
AgentListDifference DiffAgentLists(const std::vector<AgentKey>& old, const std::vector<AgentKey>& fresh);

}  // namespace debugger

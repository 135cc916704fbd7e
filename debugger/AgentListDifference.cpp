/*
 * Compares two ascending key lists in a single merge walk, linear in their combined length.
 */
#include "debugger/AgentListDifference.h"

#include <cstddef>

namespace debugger {

AgentListDifference DiffAgentLists(const std::vector<AgentKey>& old, const std::vector<AgentKey>& fresh) {
  AgentListDifference difference;
  std::size_t i = 0, j = 0;
  while (i < old.size() || j < fresh.size()) {
    // For old {a, c} and fresh {b, d}, the walk removes a, adds b, removes c, then adds d once old
    // is used up.
    if (i == old.size() || (j < fresh.size() && fresh[j] < old[i])) {
      difference.added.push_back(fresh[j++]);
    } else if (j == fresh.size() || old[i] < fresh[j]) {
      difference.removed.push_back(old[i++]);
    } else {
      ++i;
      ++j;
    }
  }
  return difference;
}

}  // namespace debugger

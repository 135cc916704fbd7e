/*
 * Table-driven check of DiffAgentLists. Each case gives old and fresh lists and the expected added
 * and removed keys, and a failure message names its case.
 */
#include "debugger/AgentListDifference.h"

#include <gtest/gtest.h>

namespace debugger {
namespace {

TEST(AgentListDifference, AddsWhatIsNewAndRemovesWhatIsGone) {
  // The four keys ascend a < b < c < d in key order, as DiffAgentLists requires of both lists.
  const AgentKey a{1, 1, 100, 1000}, b{2, 13, 5000, 1001}, c{2, 13, 5000, 1002}, d{3, 1, 4, 1009};
  using Keys = std::vector<AgentKey>;
  const struct {
    const char* name;
    Keys old, fresh, added, removed;
  } cases[] = {
      // clang-format off
      {"both empty", {}, {}, {}, {}},
      {"first fill", {}, {a, b, c}, {a, b, c}, {}},
      {"all gone", {a, b, c}, {}, {}, {a, b, c}},
      {"unchanged", {a, b, c}, {a, b, c}, {}, {}},
      {"one born in the middle", {a, c}, {a, b, c}, {b}, {}},
      {"one died in the middle", {a, b, c}, {a, c}, {}, {b}},
      {"born at both ends", {b}, {a, b, d}, {a, d}, {}},
      {"died at both ends", {a, b, d}, {b}, {}, {a, d}},
      {"swapped wholesale", {a, b}, {c, d}, {c, d}, {a, b}},
      {"interleaved", {a, c}, {b, d}, {b, d}, {a, c}},
      {"same id, other classifier", {{2, 13, 5000, 7}}, {{2, 13, 5002, 7}}, {{2, 13, 5002, 7}},
       {{2, 13, 5000, 7}}},
      // clang-format on
  };
  // Keys compare on all four fields, so the last case, with the same unique id but another
  // species, gives one removed and one added key.
  for (const auto& c : cases) {
    const AgentListDifference difference = DiffAgentLists(c.old, c.fresh);
    EXPECT_EQ(difference.added, c.added) << c.name;
    EXPECT_EQ(difference.removed, c.removed) << c.name;
  }
}

}  // namespace
}  // namespace debugger

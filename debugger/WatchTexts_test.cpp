/*
 * Checks the watch texts against fixed examples: the titles, names and targets of global, hotspot
 * and agent windows, and the reading of the source and classifier replies field by field up to the
 * first unreadable number. Each case spells out every expected value, so any change to a text
 * format or to a default shows up here.
 */
#include "debugger/WatchTexts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace debugger {
namespace {

TEST(WatchTextsTest, TitlesNamesAndTargetsOfTheThreeKinds) {
  EXPECT_EQ(WatchTitle(kGlobalName, ""), "Watch - Global");
  EXPECT_EQ(WatchTitle(kHotspotName, kHotspotTarget),
            "Watch - Hotspot [doif hots eq null stop endi targ hots]");
  const AgentKey key{2, 13, 5000, 1234};
  EXPECT_EQ(WatchTitle(AgentName(key), AgentTarget(key.uniqueId)), "Watch - <2,13,5000> [targ agnt 1234]");
  // Both parts can be missing; each one is left out on its own.
  EXPECT_EQ(WatchTitle("", ""), "Watch");
  EXPECT_EQ(WatchTitle("", "targ norm"), "Watch [targ norm]");
}

TEST(WatchTextsTest, SourceReplyReadsSixNumbersUntilOneIsMissing) {
  struct Case {
    const char* reply;
    int hasTarget, family, genus, species, event, position;
  };
  // In the last case the genus does not fit 32 bits, so reading stops there just as it does at the
  // text "x".
  const Case cases[] = {
      {"1 2 13 5000 9 42 ", 1, 2, 13, 5000, 9, 42},
      {"0", 0, -1, -1, -1, -1, -1},
      {"", 0, -1, -1, -1, -1, -1},
      {"1 -1 -1 -1 -1 -1 ", 1, -1, -1, -1, -1, -1},
      {"1 2 13 x 9 42", 1, 2, 13, -1, -1, -1},
      {"Initial connection failed", 0, -1, -1, -1, -1, -1},
      {"1 2 99999999999 1 1 1", 1, 2, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SourcePosition p = ParseSourceReply(c.reply);
    // Comparing as vectors reports all six fields together, and the quoted reply names the failing
    // case.
    EXPECT_EQ((std::vector<int>{p.hasTarget, p.family, p.genus, p.species, p.event, p.position}),
              (std::vector<int>{c.hasTarget, c.family, c.genus, c.species, c.event, c.position}))
        << '"' << c.reply << '"';
  }
}

TEST(WatchTextsTest, RepliesOfDoubleClickAndCycle) {
  AgentKey key{-1, -1, -1, 1003};
  ParseClassifierReply("2 13 5000", key);
  EXPECT_EQ(key, (AgentKey{2, 13, 5000, 1003}));
  AgentKey partial{-1, -1, -1, 5};
  // Only the family is read; genus and species stay -1 and the unique id is never touched.
  ParseClassifierReply("2 x", partial);
  EXPECT_EQ(partial, (AgentKey{2, -1, -1, 5}));
}

}  // namespace
}  // namespace debugger

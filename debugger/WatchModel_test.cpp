// A watch window's model over a scripted engine: the texts each refresh
// sends and what it gives the window to show.
#include "debugger/WatchModel.h"

#include <gtest/gtest.h>

#include "debugger/DebuggerTexts.h"
#include "debugger/ScriptedEngine.h"
#include "debugger/WatchTexts.h"
#include "testsupport/TestFolder.h"

namespace debugger {
namespace {

// Family 2, genus 13, species 5000, unique id 1001. Its target "targ agnt 1001" is the prefix that
// the scripted answers below are keyed by.
const AgentKey kCritter{2, 13, 5000, 1001};

TEST(WatchModelTest, InitNamesTheTargetAndStartsWithTheAlwaysRows) {
  const testsupport::TestFolder folder("watch_model");
  // This file reads as (Id, outv unid), then an empty pair, then an entry whose empty caption
  // makes "outs gnam" its label. Only the two labelled entries become rows.
  folder.Write("2.13.0.always.txt", "Id\noutv unid\n\n\n\nouts gnam\n");
  folder.Write("Hotspot.always.txt", "Here\noutv posx\n");
  WatchModel agent(folder.Path(), "game");
  // An agent key overrides the target and name arguments, which is why they are passed as
  // "ignored".
  agent.Init(kCritter, "ignored", "ignored");
  EXPECT_EQ(agent.target(), "targ agnt 1001");
  EXPECT_EQ(agent.Title(), "Watch - <2,13,5000> [targ agnt 1001]");
  EXPECT_TRUE(agent.WatchesAgent());
  ASSERT_EQ(agent.rows().size(), 2u);
  EXPECT_EQ(agent.rows()[0].label, "Id");
  EXPECT_EQ(agent.rows()[1].label, "outs gnam");
  // Cycle Classifier keeps the rows.
  agent.Init({2, 13, 5000, 1003}, "", "");
  EXPECT_EQ(agent.rows().size(), 2u);

  WatchModel hot(folder.Path(), "game");
  // A default key has no unique id, so the name selects "Hotspot.always.txt" and the 2.13.0 file
  // is not read.
  hot.Init({}, kHotspotTarget, kHotspotName);
  EXPECT_FALSE(hot.WatchesAgent());
  EXPECT_TRUE(hot.HasTarget());
  ASSERT_EQ(hot.rows().size(), 1u);
  EXPECT_EQ(hot.rows()[0].text, "outv posx");
}

TEST(WatchModelTest, RowsRunAgainstTheTargetAndKeepEveryReply) {
  ScriptedEngine engine;
  engine.answers["targ agnt 1001 outv unid"] = {true, "1001"};
  engine.answers["targ agnt 1001 outv bogus"] = {false, "unknown command"};
  // A folder that does not exist yields no start rows, so the rows inserted below are the only
  // ones.
  WatchModel model("/nonexistent", "");
  model.Init(kCritter, "", "");
  model.InsertRow(0, "", "outv unid");
  model.InsertRow(1, "Bad", "outv bogus");
  // Index 3 is past the two rows, so the insert is refused and no third request is sent.
  EXPECT_EQ(model.InsertRow(3, "", "outv 1"), -1);
  model.RefreshValues(engine);
  EXPECT_EQ(engine.sent, (std::vector<std::string>{"targ agnt 1001 outv unid", "targ agnt 1001 outv bogus"}));
  EXPECT_EQ(model.rows()[0].value, "1001");
  EXPECT_EQ(model.rows()[1].value, "unknown command");
  // Editing shows the VESK text; the new text labels the row.
  model.ShowRowText(1);
  EXPECT_EQ(model.rows()[1].label, "outv bogus");
  model.SetRowText(1, "outv 2");
  EXPECT_EQ(model.rows()[1].label, "outv 2");
  EXPECT_TRUE(model.DeleteRow(0));
  // After the delete only one row remains, so index 1 is out of range.
  EXPECT_FALSE(model.DeleteRow(1));
  EXPECT_EQ(model.rows()[0].text, "outv 2");
}

TEST(WatchModelTest, SourceOfWhatTheTargetRuns) {
  const std::string query = SourceQueryText("targ agnt 1001");
  const struct {
    const char* name;
    ScriptedEngine::Answer answer;  // to the source query
    std::vector<std::string> sent;
    std::string text;
    int commandOffset;
  } cases[] = {
      // clang-format off
      {"a running script", {true, "1 2 13 5000 9 4 "}, {query, "source 2 13 5000 9"},
       "scrp 2 13 5000 9 outv 1 outv 2 endm", 17 + 4},
      {"no target", {true, "0"}, {query}, "", -1},
      {"not in a script", {true, "1 -1 -1 -1 -1 -1 "}, {query}, kNotInScriptText, -1},
      {"a classifier the engine keys no script by", {true, "1 2 13 70000 9 4 "}, {query}, kNotInScriptText, -1},
      {"the engine fails", {false, "Initial connection failed"}, {query}, "Initial connection failed", -1},
      {"the script is gone", {true, "1 2 13 5000 8 0 "}, {query, "source 2 13 5000 8"},
       ScriptedEngine::kNoScriptText, -1},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedEngine engine;
    engine.answers[query] = c.answer;
    // Only event 9 has a source, so the "script is gone" case (event 8) gets the engine's
    // no-script text with no head, and its offset stays -1.
    engine.sources["2 13 5000 9"] = "outv 1 outv 2";
    WatchModel model("/nonexistent", "");
    model.Init(kCritter, "", "");
    const WatchModel::SourceView view = model.RefreshSource(engine);
    EXPECT_EQ(engine.sent, c.sent);
    EXPECT_EQ(view.text, c.text);
    EXPECT_EQ(view.commandOffset, c.commandOffset);
    // The model starts with an empty shown text, so only a non-empty first result counts as
    // changed.
    EXPECT_EQ(view.changed, !c.text.empty());
    EXPECT_FALSE(model.RefreshSource(engine).changed) << "the same text again";
  }
}

TEST(WatchModelTest, CycleAndRowAgentAskTheEngineForAKey) {
  ScriptedEngine engine;
  WatchModel model("/nonexistent", "");
  model.Init(kCritter, "", "");
  const std::string cycle = CycleClassifierText(kCritter);
  const struct {
    ScriptedEngine::Answer answer;
    std::optional<AgentKey> key;
  } cycles[] = {{{true, "1003"}, AgentKey{2, 13, 5000, 1003}}, {{true, "x"}, std::nullopt},
                {{false, "Initial connection failed"}, std::nullopt}};
  for (const auto& c : cycles) {
    engine.answers[cycle] = c.answer;
    EXPECT_EQ(model.CycleClassifier(engine), c.key) << c.answer.reply;
  }

  // Double-click on a row: its value names an agent or it opens nothing.
  engine.answers[ClassifierQuery(1004)] = {true, "2 13 5002"};
  engine.answers[ClassifierQuery(77)] = {false, "no such agent"};
  const struct {
    const char* value;
    std::optional<AgentKey> key;
    bool asked;
  } rows[] = {
      // clang-format off
      {"1004", AgentKey{2, 13, 5002, 1004}, true},
      {"77", std::nullopt, true},
      {"Initial connection failed", std::nullopt, false},
      {"-1", std::nullopt, false},
      {"", std::nullopt, false},
      // clang-format on
  };
  for (const auto& c : rows) {
    // Each case scripts the reply to "outv 0", which becomes the value that RowAgent parses.
    engine.answers["targ agnt 1001 outv 0"] = {true, c.value};
    WatchModel rowModel("/nonexistent", "");
    rowModel.Init(kCritter, "", "");
    rowModel.InsertRow(0, "", "outv 0");
    rowModel.RefreshValues(engine);
    engine.sent.clear();
    EXPECT_EQ(rowModel.RowAgent(engine, 0), c.key) << c.value;
    // Values that are not a non-negative integer must be rejected without sending any request.
    EXPECT_EQ(!engine.sent.empty(), c.asked) << c.value;
  }
  // The shared model has no rows, so any index is out of range.
  EXPECT_EQ(model.RowAgent(engine, 5), std::nullopt);

  engine.sent.clear();
  // With nothing followed (-1) the call starts following agent 1001; passing its own id stops it.
  model.FollowAgentsCode(engine, -1);
  model.FollowAgentsCode(engine, 1001);
  EXPECT_EQ(engine.sent, (std::vector<std::string>{"dbg: play targ agnt 1001 dbg: tack targ", StopFollowingText()}));
}

}  // namespace
}  // namespace debugger

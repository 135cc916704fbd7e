// The run state's rules over a scripted engine: what each command sends and
// the flags it leaves.
#include "debugger/RunControl.h"

#include <gtest/gtest.h>

#include "debugger/DebuggerTexts.h"
#include "debugger/ScriptedEngine.h"

namespace debugger {
namespace {

// The operations a case runs, in order.
enum class Op { kRefresh, kPausePlay, kStep, kDrive, kFastDrive, kDriveTick, kFastDriveTick, kKill, kEngineGone };

// How the scripted engine answers the polls.
struct World {
  // Becomes the scripted reply "1" or "0" to the paused poll.
  bool paused = false;        // "outv paws" answers 1
  // Sent as its decimal text, so the default -1 reads back as no followed agent.
  std::int32_t followed = -1;  // the followed-agent poll's answer
};

// Only the four flags that the commands change are compared; fast drive, polled and engineAnswers
// are left out.
struct Flags {
  bool driving = false;
  bool drivePaused = false;
  bool enginePaused = false;
  std::int32_t followedId = -1;
  bool operator==(const Flags&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Flags& f) {
  return out << "{driving " << f.driving << ", drivePaused " << f.drivePaused << ", enginePaused "
             << f.enginePaused << ", followedId " << f.followedId << "}";
}

// Reads the flags in the same order that the cases' `after` lists them.
Flags FlagsOf(const RunControl& control) {
  return {control.driving(), control.drivePaused(), control.enginePaused(), control.followedId()};
}

TEST(RunControlTest, EachCommandSendsItsTextsAndLeavesItsFlags) {
  const std::string paws = PollPausedText(), tack = PollFollowedText();
  // Family 2, genus 13, species 5000 and no agent id: a species, which KillEnabled allows.
  const AgentKey species{2, 13, 5000, -1};
  const struct {
    const char* name;
    World world;
    // For example, "step of a followed agent" first refreshes, which sets driving and followedId
    // 1001, then pauses the drive, so Step sends the tack text for agent 1001.
    std::vector<Op> before;  // brings the flags to the case's start; not recorded
    Op command;
    std::vector<std::string> sent;
    Flags after;
    // Failure replies are shown only for commands sent with show set, so most cases expect none.
    std::vector<std::string> shown = {};  // failures shown to the user
  } cases[] = {
      // clang-format off
      {"refresh polls and reads a running engine", {}, {}, Op::kRefresh, {paws, tack}, {}},
      {"refresh reads a paused engine", {true}, {}, Op::kRefresh, {paws, tack}, {false, false, true, -1}},
      {"a followed agent switches drive on", {true, 1001}, {}, Op::kRefresh, {paws, tack},
       {true, false, true, 1001}},
      {"pause outside drive toggles the engine", {}, {}, Op::kPausePlay, {PauseToggleText()}, {}},
      {"pause inside drive tells the engine nothing", {}, {Op::kDrive}, Op::kPausePlay, {},
       {true, true, false, -1}},
      {"step while paused steps the world and refreshes", {true}, {Op::kRefresh}, Op::kStep,
       {"dbg: tock", paws, tack}, {false, false, true, -1}},
      {"step of a followed agent", {true, 1001}, {Op::kRefresh, Op::kPausePlay}, Op::kStep,
       {"dbg: tack agnt 1001", paws, tack}, {true, true, true, 1001}},
      {"drive on while running steps", {}, {}, Op::kDrive, {paws, "dbg: paws"}, {true, false, false, -1}},
      {"drive on while paused starts drive paused", {true}, {}, Op::kDrive, {paws, "dbg: paws"},
       {true, true, true, -1}},
      {"drive off plays", {}, {Op::kDrive}, Op::kDrive, {"dbg: play"}, {}},
      {"drive off while paused stays paused", {true}, {Op::kDrive}, Op::kDrive, {}, {false, true, true, -1}},
      {"drive off stops following", {true, 1001}, {Op::kRefresh, Op::kPausePlay}, Op::kDrive,
       {"dbg: tack null"}, {false, true, true, 1001}},
      {"a drive tick steps while driving", {}, {Op::kDrive}, Op::kDriveTick, {"dbg: tock", paws, tack},
       {true, false, false, -1}},
      {"no drive tick outside drive", {}, {}, Op::kDriveTick, {}, {}},
      {"no drive tick while drive is paused", {}, {Op::kDrive, Op::kPausePlay}, Op::kDriveTick, {},
       {true, true, false, -1}},
      {"a fast drive tick needs fast drive", {}, {Op::kDrive}, Op::kFastDriveTick, {}, {true, false, false, -1}},
      {"a fast drive tick steps with it", {}, {Op::kDrive, Op::kFastDrive}, Op::kFastDriveTick,
       {"dbg: tock", paws, tack}, {true, false, false, -1}},
      {"kill of a species and the refresh", {}, {}, Op::kKill, {"enum 2 13 5000 kill targ next", paws, tack},
       {}},
      {"no engine: the refresh returns the run state to its start", {true, 1001},
       {Op::kRefresh, Op::kPausePlay, Op::kEngineGone}, Op::kRefresh, {paws}, {}},
      {"no engine: a drive step fails and stops drive", {}, {Op::kDrive, Op::kEngineGone}, Op::kDriveTick,
       {"dbg: tock", paws}, {}},
      {"no engine: pause says so", {}, {Op::kEngineGone}, Op::kPausePlay, {PauseToggleText()}, {},
       {"Initial connection failed"}},
      // clang-format on
  };
  // Each case gets a new engine and run state, so the flags left by one case never reach the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedEngine engine;
    // Both polls succeed in every case until kEngineGone stops the engine.
    engine.answers[PollPausedText()] = {true, c.world.paused ? "1" : "0"};
    engine.answers[PollFollowedText()] = {true, std::to_string(c.world.followed)};
    std::vector<std::string> shown;
    std::vector<bool> refreshes;
    // The hooks record what the run state shows and what it tells the views, for the checks after
    // the command.
    RunControl control(engine, {[&shown](const std::string& reply) { shown.push_back(reply); },
                                [&refreshes](bool answers) { refreshes.push_back(answers); }});
    const auto run = [&](Op op) {
      switch (op) {
        case Op::kRefresh: control.RefreshAll(); break;
        case Op::kPausePlay: control.PausePlay(); break;
        case Op::kStep: control.Step(); break;
        case Op::kDrive: control.ToggleDrive(); break;
        case Op::kFastDrive: control.ToggleFastDrive(); break;
        case Op::kDriveTick: control.DriveTick(); break;
        case Op::kFastDriveTick: control.FastDriveTick(); break;
        case Op::kKill: control.Kill(species); break;
        // From here on every request fails with the connection-failure reply, as it would with no
        // engine.
        case Op::kEngineGone: engine.running = false; break;
      }
    };
    for (Op op : c.before) run(op);
    // The setup's sends and refreshes are cleared, so only the command under test is compared.
    engine.sent.clear();
    refreshes.clear();
    run(c.command);
    EXPECT_EQ(engine.sent, c.sent);
    EXPECT_EQ(FlagsOf(control), c.after);
    EXPECT_EQ(shown, c.shown);
    // The views hear whether an engine answered.
    if (!refreshes.empty()) {
      EXPECT_EQ(refreshes.back(), engine.running);
    }
  }
}

TEST(RunControlTest, KillIsGreyedWhereTheEnumWouldReachMore) {
  const struct {
    AgentKey selected;
    bool enabled;
  } cases[] = {
      // clang-format off
      {{}, false},                    // nothing selected
      {{2, -1, -1, -1}, true},        // a family
      {{2, 13, -1, -1}, true},        // a genus
      {{2, 13, 5000, -1}, true},      // a species
      {{2, 13, 5000, 1001}, true},    // an agent
      {{0, -1, -1, -1}, false},       // family 0 is every family
      {{2, 0, -1, -1}, false},        // genus 0 is every genus of family 2
      {{2, 13, 0, -1}, false},        // species 0 is every species of genus 13
      {{2, 0, 0, 1004}, true},        // an agent is killed by its id alone
      // clang-format on
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunControl::KillEnabled(c.selected), c.enabled)
        << c.selected.family << " " << c.selected.genus << " " << c.selected.species << " " << c.selected.uniqueId;
    ScriptedEngine engine;
    // Empty hooks are enough here: Send and RefreshAll check each hook before they call it.
    RunControl control(engine, {});
    control.Kill(c.selected);
    // An enabled kill sends its text and the refresh polls. A greyed one returns before sending
    // anything, so the engine sees nothing.
    EXPECT_EQ(engine.sent.empty(), !c.enabled);
  }
}

}  // namespace
}  // namespace debugger

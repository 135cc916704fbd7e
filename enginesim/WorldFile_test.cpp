/*
 * Tests world files loaded through SimEngine::LoadWorld and checks each result by sending
 * "execute" requests. The tests cover how names, agents, positions and script sources are read,
 * and the file and line named for each kind of bad file. A failed load must leave the loaded world
 * untouched. Other tests cover script failures and forbidden commands, which end up in the debug
 * trace, and the agent limit on a big world.
 */
#include "enginesim/WorldFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "enginesim/SampleWorld.h"
#include "enginesim/SimEngine.h"
#include "enginesim/SimTexts.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace enginesim {
namespace {

// Mixes CR LF and LF endings, a comment line and doubled blanks between fields; agents get unique
// ids from 1000 in file order.
const char kSmallWorld[] =
    "# two beetles and a stone\r\n"
    "game Beetle Garden\r\n"
    "seed 42\r\n"
    "births 0 0\r\n"
    "breed 4 2 10  2 0 kept\r\n"
    "breed 4 9 1   0 0 kept\r\n"
    "agent 4 2 10  10 20\n"
    "agent 4 2 10  30 40\n"
    "agent 4 9 1   50 60\n"
    "script 4 2 10 9\n"
    "* Beetle: creep along.\n"
    "  mvby 1 0\n"
    "  addv ov00 1\n"
    "endscript\n";

class WorldFileTest : public testing::Test {
 protected:
  // Writes the file `name` in this test's own folder; its path.
  std::string Write(const std::string& name, const std::string& text) { return folder_.Write(name, text); }

  // Runs `text` as an "execute" request, expects status 0 and returns the reply text.
  std::string Ok(const std::string& text) {
    SimReply r = engine.HandleRequest("execute\n" + text);
    EXPECT_EQ(r.status, 0u) << text << " -> " << r.text;
    return r.text;
  }

  testsupport::TestFolder folder_{"enginesim_worlds"};
  SimEngine engine;
};

TEST_F(WorldFileTest, LoadsAgentsScriptsAndName) {
  std::string error;
  ASSERT_TRUE(engine.LoadWorld(Write("small.world", kSmallWorld), error)) << error;
  EXPECT_EQ(Ok("enum 0 0 0 outv fmly outs \" \" outv gnus outs \" \" outv spcs outs \" \" outv unid outs "
               "\"\\n\" next "),
            "4 2 10 1000\n4 2 10 1001\n4 9 1 1002\n");
  EXPECT_EQ(Ok("outs gnam"), "Beetle Garden");
  // The stored source uses CR LF joins with no final break, even though the file's script lines
  // ended in LF.
  EXPECT_EQ(Ok("outs sorc 4 2 10 9"), "* Beetle: creep along.\r\n  mvby 1 0\r\n  addv ov00 1");
  EXPECT_EQ(Ok("targ agnt 1002 outv posx outs \" \" outv posy"), "50 60");
  // Breed 4 2 10 has timer rate 2, so within 12 ticks its timer script has started and its "addv"
  // has raised ov00.
  for (int i = 0; i < 12; ++i) engine.Tick();
  EXPECT_NE(Ok("targ agnt 1000 outv ov00"), "0");
  EXPECT_EQ(Ok("targ agnt 1002 outv codp"), "-1");
}

TEST_F(WorldFileTest, BadFilesNameFileAndLineAndKeepTheWorld) {
  if (testsupport::kOnWindows) GTEST_SKIP() << "Windows has no FIFOs and no /dev/zero to refuse";
  const std::string breed = "breed 4 2 10 2 0 kept\n";
  // Each case holds a file text and the expected error after the path; line numbers count blank
  // and comment lines. The '\0' is added as a char so that it stays inside the string instead of
  // ending a literal.
  const std::string cases[][2] = {
      {"seed 1\nplanet 3\n", ":2: unknown line \"planet\""},
      {"seed x\n", ":1: \"x\" is not a whole number"},
      {breed + "script 4 2 10 9\nouts \"a" + '\0' + "b\"\nendscript\n", ":3: the line holds a zero byte"},
      {"seed 1 2\n", ":1: \"seed\" wants the form: seed N"},
      {"breed 0 2 10 2 0 kept\n", ":1: 0 is out of range (1 to 255)"},
      {"breed 4 2 10 2 0 maybe\n", ":1: \"maybe\" is neither born nor kept"},
      {"\n\nagent 4 2 10 1 1\n", ":3: no breed 4 2 10 is declared before this agent"},
      {breed + "script 4 2 10 9\nmvby 1 0\n", ":2: \"script\" is not closed by \"endscript\""},
      {breed + "# comment\nscript 4 2 10 9\n  doif 1 = 1\nendscript\n",
       ":3: script 4 2 10 9: \"doif\" is not closed: \"elif\", \"else\" or \"endi\" expected"},
      {breed + "script 4 2 10 9\n  frob\nendscript\n", ":2: script 4 2 10 9: unknown word \"frob\""},
  };
  // Taken before the failing loads and compared at the end, which shows a failed LoadWorld keeps
  // the previous world and name.
  std::string before = Ok("enum 0 0 0 outv unid outs \" \" next outs gnam");
  for (const auto& c : cases) {
    std::string path = Write("bad.world", c[0]);
    std::string error;
    EXPECT_FALSE(engine.LoadWorld(path, error)) << c[0];
    EXPECT_EQ(error, path + c[1]);
  }
  std::string error;
  std::string missing = folder_.Path("no-such-dir/none.world");
  EXPECT_FALSE(engine.LoadWorld(missing, error));
  EXPECT_EQ(error, missing + ": cannot be read");
  // A folder, a FIFO without a writer (an ordinary open would wait for one
  // for ever), a device, and a file past the size limit are no world files.
  const std::string fifo = folder_.Path("fifo.world");
  // Opening this FIFO normally would block, since no writer exists.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = Write("huge.world", "");
  // A sparse file one byte over 16 MiB.
  ASSERT_EQ(::truncate(huge.c_str(), (16 << 20) + 1), 0);
  for (const std::string& path : {folder_.Path(), fifo, std::string("/dev/zero"), huge}) {
    EXPECT_FALSE(engine.LoadWorld(path, error));
    EXPECT_EQ(error, path + ": cannot be read");
  }
  EXPECT_EQ(Ok("enum 0 0 0 outv unid outs \" \" next outs gnam"), before);
}

TEST_F(WorldFileTest, AScriptThatFailsStopsAndLeavesALineInTheTrace) {
  std::string error;
  ASSERT_TRUE(engine.LoadWorld(Write("failing.world",
                                     "breed 4 2 10 1 0 kept\n"
                                     "agent 4 2 10 0 0\n"
                                     "script 4 2 10 9\n"
                                     "targ null\n"
                                     "mvby 1 1\n"
                                     "dbg: tock\n"
                                     "endscript\n"),
                               error))
      << error;
  // With timer rate 1 the script starts and fails at "mvby" because TARG is null; posx still 0
  // shows it did not move, and it stops before "dbg: tock".
  for (int i = 0; i < 4; ++i) engine.Tick();
  std::string trace = Ok("dbg: poll");
  EXPECT_NE(
      trace.find("error in script 4 2 10 9 of agent 1000: no target: \"mvby\" needs TARG, which is null\n"),
      std::string::npos)
      << trace;
  EXPECT_EQ(Ok("targ agnt 1000 outv posx"), "0");
}

TEST_F(WorldFileTest, AgentScriptsMayNotTickTheWorld) {
  std::string error;
  ASSERT_TRUE(engine.LoadWorld(Write("ticking.world",
                                     "breed 4 2 10 1 0 kept\n"
                                     "agent 4 2 10 0 0\n"
                                     "script 4 2 10 9\n"
                                     "dbg: tock\n"
                                     "endscript\n"),
                               error))
      << error;
  for (int i = 0; i < 3; ++i) engine.Tick();
  // Three ticks exactly: the script's "dbg: tock" added none.
  EXPECT_EQ(engine.TickCount(), 3);
  EXPECT_NE(Ok("dbg: poll").find("\"dbg: tock\" can only be sent to the engine"), std::string::npos);
}

TEST_F(WorldFileTest, ABigWorldStillBoundsEveryRequest) {
  std::string text = "breed 4 2 10 0 0 kept\n";
  // Exactly kMaxAgents agents, one per line after the breed.
  for (int i = 0; i < 2000; ++i) text += "agent 4 2 10 " + std::to_string(i) + " 0\n";
  std::string error;
  ASSERT_TRUE(engine.LoadWorld(Write("big.world", text), error)) << error;
  EXPECT_EQ(Ok("outv totl 0 0 0"), "2000");
  // An endless loop over "enum" must still end, with the too-long reply.
  EXPECT_EQ(engine.HandleRequest("execute\nloop enum 7 7 7 next ever").text, texts::kRunsTooLong);
  EXPECT_FALSE(engine.LoadWorld(Write("too-big.world", text + "agent 4 2 10 0 0\n"), error));
  EXPECT_NE(error.find(":2002: more than 2000 agents"), std::string::npos) << error;
}

// Parses kSampleWorld straight into a World, with no engine involved.
TEST(SampleWorldTest, TheBuiltInWorldParses) {
  World world;
  std::string error;
  EXPECT_TRUE(ParseWorld(kSampleWorld, "built-in world", world, error)) << error;
  EXPECT_EQ(world.LivingCount(), 10u);
  EXPECT_EQ(world.gameName, "Sample World");
}

}  // namespace
}  // namespace enginesim

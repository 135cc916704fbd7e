#include "enginesim/EngineServer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CommandRunner.h"
#include "engine/EngineChannel.h"
#include "engine/WhichEngine.h"
#include "enginesim/EngineServerProcess.h"
#include "enginesim/SimTexts.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/InProcessProgram.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using enginesim::ParseServerOptions;
using enginesim::ServerOptions;

TEST(ServerOptionsTest, ReadsEveryOptionAndNamesWhatIsWrong) {
  const struct {
    std::vector<std::string> arguments;
    bool ok;
    std::string gameOrError;  // the game name when ok, else a part of the error
  } cases[] = {
      // clang-format off
      {{}, true, "Sample World"},
      {{"--game", "Other", "--register", "--capacity", "64", "--world", "w.txt"}, true, "Other"},
      {{"--capacity", "1073741824"}, true, "Sample World"},
      {{"--help"}, true, "Sample World"},
      {{"--bogus"}, false, "unknown option \"--bogus\""},
      {{"--game"}, false, "--game needs a value"},
      {{"--game", ""}, false, "--game needs a non-empty name"},
      {{"--capacity", "0"}, false, "--capacity"},
      {{"--capacity", "12x"}, false, "not \"12x\""},
      {{"--capacity", "-5"}, false, "--capacity"},
      {{"--capacity", "1073741825"}, false, "--capacity"},
      {{"--capacity", "99999999999999999999999"}, false, "--capacity"},
      // clang-format on
  };
  for (const auto& c : cases) {
    ServerOptions options;
    std::string error;
    const bool ok = ParseServerOptions(c.arguments, options, error);
    EXPECT_EQ(ok, c.ok) << c.gameOrError;
    if (ok) {
      EXPECT_EQ(options.gameName, c.gameOrError);
    } else {
      EXPECT_NE(error.find(c.gameOrError), std::string::npos) << error;
    }
  }
  ServerOptions options;
  std::string error;
  ASSERT_TRUE(ParseServerOptions({"--register", "--capacity", "64", "--world", "w.txt"}, options, error));
  EXPECT_TRUE(options.registerGame);
  EXPECT_EQ(options.capacity, 64u);
  EXPECT_EQ(options.worldFile, "w.txt");
  EXPECT_FALSE(options.help);
  ASSERT_TRUE(ParseServerOptions({"--help"}, options, error));
  EXPECT_TRUE(options.help);
}

// The real sample engine program, for a game and registry of this test.
class EngineProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry = scratch.path();
    setenv("ZOETRIANS_REGISTRY", registry.string().c_str(), 1);
    gameName = "Engine program " + std::to_string(getpid());
    runner = std::make_unique<engine::CommandRunner>(gameName);
    std::string error;
    ASSERT_TRUE(engine.Start(gameName, registry.string(), {}, error)) << error;
  }
  void TearDown() override {
    engine.Stop();
    fs::remove_all(registry);
  }

  std::string Run(const std::string& text, bool expectSuccess = true) {
    std::string reply;
    EXPECT_EQ(runner->Execute(text, reply, true), expectSuccess) << text << " -> " << reply;
    return reply;
  }

  testsupport::TestFolder scratch{"engine_program_test"};
  fs::path registry;
  std::string gameName;
  enginesim::EngineServerProcess engine;
  std::unique_ptr<engine::CommandRunner> runner;
};

TEST_F(EngineProgramTest, RegistersTheGameWithItsMainDirectory) {
  std::string value;
  ASSERT_TRUE(platform::ReadRegistryString(platform::Hive::kCurrentUser, engine::WhichEngine::kEngineKey,
                                           engine::WhichEngine::kDefaultGameValue, value));
  EXPECT_EQ(value, gameName);
  ASSERT_TRUE(platform::ReadRegistryString(platform::Hive::kLocalMachine,
                                           engine::WhichEngine::kGameKeyPrefix + gameName,
                                           engine::WhichEngine::kMainDirectoryValue, value));
  ASSERT_FALSE(value.empty());
  EXPECT_EQ(value.back(), platform::kFolderSeparator);
  EXPECT_TRUE(fs::path(value).is_absolute());
  // The game folder beside the programs' folder.
  // The same folder whatever path names it: a file made through the one is
  // found through the other (under Wine the two differ in form, "Z:\\..."
  // and "/...", and MinGW's fs::equivalent tells them apart).
  const fs::path gameDir = fs::path(testsupport::ProgramDirectory()) / ".." / "game";
  const std::string marker = "registered_" + gameName;
  std::ofstream(gameDir / marker) << "here";
  EXPECT_TRUE(fs::exists(fs::path(value) / marker)) << value << " vs " << gameDir;
  fs::remove(gameDir / marker);
}

TEST_F(EngineProgramTest, AnswersTheDebuggersRequestsInTheFormsItParses) {
  // The pause state: exactly "0" or "1".
  EXPECT_TRUE(std::regex_match(Run("outv paws"), std::regex("[01]")));

  // The agent list: one line per agent, four integers separated by blanks.
  const std::string agents =
      Run("enum 0 0 0 outv fmly outs \" \" outv gnus outs \" \" outv spcs outs \" \" outv unid "
          "outs \"\\n\" next ");
  std::istringstream lines(agents);
  std::string line;
  std::vector<int> ids;
  const std::regex agentLine("(\\d+) (\\d+) (\\d+) (\\d+)");
  while (std::getline(lines, line)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, agentLine)) << line;
    ids.push_back(std::stoi(match[4]));
  }
  ASSERT_FALSE(ids.empty()) << agents;

  // The followed agent: a decimal integer, -1 for none.
  EXPECT_TRUE(
      std::regex_match(Run("doif tack eq null outv -1 else targ tack outv unid endi"), std::regex("-?\\d+")));

  // A watch window's script position of an agent: "0", or "1" and five numbers.
  const std::string target = "targ agnt " + std::to_string(ids.front());
  const std::string position =
      Run(target +
          " doif targ = null outv 0 else outv 1 outs \" \" outv codf outs \" \" outv codg outs \" \" "
          "outv cods outs \" \" outv code outs \" \" outv codp outs \" \" endi");
  EXPECT_TRUE(std::regex_match(position, std::regex("0|1( -?\\d+){5} "))) << position;

  // A script's source as a complete block.
  int prefixLength = -1;
  const std::string block = runner->FetchScriptSource(2, 13, 5000, 9, prefixLength);
  EXPECT_EQ(block.substr(0, 17), "scrp 2 13 5000 9 ") << block;
  EXPECT_EQ(prefixLength, 17);
  EXPECT_GT(block.size(), std::string("scrp 2 13 5000 9  endm").size());
  EXPECT_EQ(block.substr(block.size() - 5), " endm");

  // A step, and the debug trace since the last poll.
  Run("dbg: tock");
  Run("dbg: poll");

  // An unknown command fails with the engine's message.
  EXPECT_FALSE(Run("frobnicate", false).empty());
}

TEST_F(EngineProgramTest, EndsOnSignalRemovingItsObjectsAndReplacesStaleOnes) {
  if (testsupport::kOnWindows) GTEST_SKIP() << "Windows sends no signal to another process; its objects go with the process";
  const testsupport::ChildProcess::Ending ending = engine.Stop();
  ASSERT_TRUE(ending.ended);
  EXPECT_EQ(ending.exitCode, 0);
  engine::EngineChannel channel;
  EXPECT_FALSE(channel.Connect(gameName));

  // An engine that dies leaves its objects; the next one replaces them.
  std::string error;
  ASSERT_TRUE(engine.Start(gameName, registry.string(), {}, error)) << error;
  kill(engine.pid(), SIGKILL);
  engine.Stop();
  ASSERT_TRUE(engine.Start(gameName, registry.string(), {}, error)) << error;
  EXPECT_EQ(Run("outs \"again\""), "again");
}

TEST_F(EngineProgramTest, AReplyLargerThanTheChannelFailsInsteadOfBeingCut) {
  engine.Stop();
  std::string error;
  ASSERT_TRUE(engine.Start(gameName, registry.string(), {"--capacity", "200"}, error)) << error;
  std::string fits;
  for (int i = 0; i < 19; ++i) fits += "0123456789";
  EXPECT_EQ(Run("reps 19 outs \"0123456789\" repe"), fits);
  // 200 bytes of text need 201 with the zero.
  EXPECT_EQ(Run("reps 20 outs \"0123456789\" repe", false), enginesim::texts::ReplyTooLarge(200, 200));
}

TEST(EngineProgramHelpTest, HelpPrintsTheUsageAndEndsWithZero) {
  testsupport::ChildProcess program;
  std::string error;
  ASSERT_TRUE(program.Start(testsupport::ProgramPath("enginesim"), {"--help"}, {}, error)) << error;
  EXPECT_TRUE(program.ReadToEnd(std::chrono::seconds(10)));
  EXPECT_EQ(program.output(), enginesim::texts::kServerUsage);
  const testsupport::ChildProcess::Ending ending = program.Wait(std::chrono::seconds(10));
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(ending.exitCode, 0);
}

// The program's library in this process, on the paths that end before any
// channel or signal handler is set up.
TEST(EngineProgramHelpTest, RunEnginesimReportsUsageAndHelpOnStreams) {
  using enginesim::texts::kServerUsage;
  using enginesim::texts::ProgramError;
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      // clang-format off
      {{"--help"}, enginesim::kEnginesimStopped, kServerUsage, ""},
      {{"--bogus"}, enginesim::kEnginesimUsage, "", ProgramError("unknown option \"--bogus\"") + kServerUsage},
      {{"--world"}, enginesim::kEnginesimUsage, "", ProgramError("--world needs a value") + kServerUsage},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const testsupport::ProgramRun run = testsupport::RunInProcess(enginesim::RunEnginesim, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(ProgramError("reason"), "enginesim: reason\n");
}

TEST_F(EngineProgramTest, LoadsTheWorldFileItIsGivenAndRefusesABadOne) {
  engine.Stop();
  const fs::path world = registry / "tiny.world";
  std::ofstream(world) << "game Tiny\nseed 1\nbreed 4 4 4 0 0 kept\nagent 4 4 4 1 1\n";
  std::string error;
  ASSERT_TRUE(engine.Start(gameName, registry.string(), {"--world", world.string()}, error)) << error;
  EXPECT_EQ(Run("outs gnam"), gameName);  // the served game's, not the file's
  EXPECT_EQ(Run("outv totl 4 4 4"), "1");
  engine.Stop();

  // A bad world, and a device that is no world file at all: the engine ends
  // with 1 rather than serving an empty world.
  std::ofstream(world) << "no such statement\n";
  for (const std::string& file : {world.string(), std::string("/dev/zero")}) {
    EXPECT_FALSE(engine.Start(gameName, registry.string(), {"--world", file}, error)) << file;
    const testsupport::ChildProcess::Ending ending = engine.Stop();
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.exitCode, 1);
  }
}

}  // namespace

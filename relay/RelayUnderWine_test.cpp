// Our Linux tools driving an engine that speaks the real Windows objects:
// the Windows build's enginesim.exe and zoetrians-relay.exe run under Wine,
// and the Linux VESK and a Linux CommandRunner reach that engine over
// loopback TCP, with the texts and codes they give for a local engine.
//
// The Windows build's programs are found in $ZOETRIANS_WINDOWS_BIN, which
// the Windows stage of run.sh sets (with the Wine prefix it keeps); without
// it, or without Wine, every test here skips and says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console/ConsoleTexts.h"
#include "engine/CommandRunner.h"
#include "engine/EngineOption.h"
#include "engine/RelayToken.h"
#include "platform/TcpSocket.h"
#include "relay/RelayProcess.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace relay {
namespace {

namespace fs = std::filesystem;
using engine::CommandRunner;
using testsupport::ChildProcess;
using namespace std::chrono_literals;

// Wine starts a program in a second or two once its server runs; the first
// program of a fresh prefix can take much longer.
constexpr std::chrono::seconds kWineStart{90};

class RelayUnderWineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("ZOETRIANS_WINDOWS_BIN");
    if (bin == nullptr || *bin == '\0')
      GTEST_SKIP() << "ZOETRIANS_WINDOWS_BIN is not set: the Windows build's programs are not at hand "
                      "(the Windows stage of run.sh runs this test)";
    windowsBin = bin;
    for (const char* program : {"enginesim.exe", "zoetrians-relay.exe"}) {
      if (!fs::exists(windowsBin / program))
        GTEST_SKIP() << (windowsBin / program).string() << " is missing: no Windows build to run";
    }
    wine = testsupport::FindOnPath("wine64");
    if (wine.empty()) wine = testsupport::FindOnPath("wine");
    if (wine.empty()) GTEST_SKIP() << "no wine64 or wine on PATH to run the Windows build's programs";
    gameName = "Wine relay " + std::to_string(getpid());
    // The Windows programs keep the test's registry in a key of their own
    // (platform/RegistryStore_windows.cpp); any text names it.
    windowsRegistry = "ZOETRIANS_REGISTRY=relay-wine-" + std::to_string(getpid());
    StartEngine();
    StartRelay(FreePort());
  }
  void TearDown() override {
    for (const char* name : {engine::kEngineVariable, engine::kTokenVariable}) unsetenv(name);
    relayProcess.Signal(SIGKILL);
    relayProcess.Wait(10s);
    engineProcess.Signal(SIGKILL);
    engineProcess.Wait(10s);
  }

  void StartEngine() {
    std::string error;
    ASSERT_TRUE(engineProcess.Start(wine, {(windowsBin / "enginesim.exe").string(), "--game", gameName, "--register"},
                                    {windowsRegistry}, error))
        << error;
    ASSERT_TRUE(engineProcess.ReadUntil("ready", kWineStart)) << engineProcess.output();
  }
  // Starts the relay on `port` and takes its token from the file it names.
  void StartRelay(uint16_t port) {
    relayPort = port;
    std::string error;
    ASSERT_TRUE(relayProcess.Start(wine,
                            {(windowsBin / "zoetrians-relay.exe").string(), "--game", gameName, "--listen",
                             "127.0.0.1:" + std::to_string(port)},
                            {windowsRegistry}, error))
        << error;
    static constexpr char kTokenIn[] = "; token in ";
    ASSERT_TRUE(relayProcess.ReadUntil("\n", kWineStart)) << relayProcess.output();
    const std::string& line = relayProcess.output();
    const size_t at = line.find(kTokenIn);
    ASSERT_NE(at, std::string::npos) << line;
    std::string windowsPath = line.substr(at + sizeof kTokenIn - 1);
    windowsPath = windowsPath.substr(0, windowsPath.find_first_of("\r\n"));
    // In the user's local application data, which Wine keeps in its prefix.
    EXPECT_NE(windowsPath.find("\\AppData\\Local\\Zoetrians\\relay-" + std::to_string(port) + ".token"),
              std::string::npos)
        << windowsPath;
    ChildProcess winepath;
    const std::string winepathProgram = (fs::path(wine).parent_path() / "winepath").string();
    ASSERT_TRUE(winepath.Start(fs::exists(winepathProgram) ? winepathProgram : "/usr/bin/winepath",
                               {"-u", windowsPath}, {}, error))
        << error;
    ASSERT_TRUE(winepath.ReadToEnd(kWineStart));
    winepath.Wait(10s);
    std::ifstream file(winepath.output().substr(0, winepath.output().find('\n')));
    std::getline(file, token);
    ASSERT_EQ(token.size(), 2 * engine::kTokenBytes) << winepath.output();
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(relayPort); }
  // Waits at most `limit` until the relay's port refuses a connection.
  void WaitUntilRefused(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string error;
    for (platform::TcpSocket probe; std::chrono::steady_clock::now() < end; probe.Close()) {
      if (!probe.Connect("127.0.0.1", relayPort, 1s, error)) return;
      std::this_thread::sleep_for(100ms);
    }
  }
  // ZOETRIANS_ENGINE and ZOETRIANS_ENGINE_TOKEN in this process.
  void UseRelay(const std::string& withToken) {
    setenv(engine::kEngineVariable, Address().c_str(), 1);
    if (withToken.empty())
      unsetenv(engine::kTokenVariable);
    else
      setenv(engine::kTokenVariable, withToken.c_str(), 1);
  }
  // The Linux console on `input`, through the relay with `withToken`.
  ChildProcess::Ending RunConsole(const std::string& input, const std::string& withToken) {
    std::vector<std::string> environment = {std::string(engine::kEngineVariable) + "=" + Address(),
                                            "ZOETRIANS_REGISTRY=" + scratch.path().string()};
    if (!withToken.empty()) environment.push_back(std::string(engine::kTokenVariable) + "=" + withToken);
    std::string error;
    EXPECT_TRUE(console.Start(testsupport::ProgramPath("VESK"), {"--game", gameName}, environment, error))
        << error;
    console.Write(input);
    console.CloseInput();
    EXPECT_TRUE(console.ReadToEnd(30s));
    return console.Wait(10s);
  }
  std::string Header() const { return std::string(console::kBanner) + "\nTrying to connect to " + gameName + "...\n"; }

  testsupport::TestFolder scratch{"relay_wine_test"};
  fs::path windowsBin;
  std::string wine;
  std::string gameName;
  std::string windowsRegistry;
  ChildProcess engineProcess;
  ChildProcess relayProcess;
  uint16_t relayPort = 0;
  std::string token;
  ChildProcess console;
};

// The console's lines for a session, as for a local engine.
TEST_F(RelayUnderWineTest, TheLinuxConsolePrintsWhatItPrintsForALocalEngine) {
  ChildProcess::Ending ending = RunConsole(
      "outs \"hello\"\n"
      "\n"
      "outs \"a\\rb\"\n"
      "outs \"\"\n"
      "outs \"last\"",
      token);
  ASSERT_TRUE(ending.ended);
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_EQ(console.output(), Header() + "Connected to engine.  Press CTRL-Break to exit.\n\n"
                                         "> hello\n"
                                         "> \n"
                                         "> a\nb\n"
                                         "> \n"
                                         "> last\n"
                                         "> \n");
  // The engine's own failure: its code first, then its message.
  ending = RunConsole("blargh\nouts \"next\"\n", token);
  EXPECT_EQ(ending.exitCode, 0);
  const std::string failed = Header() + "Connected to engine.  Press CTRL-Break to exit.\n\n" +
                             "> Execution failed (code 3)\n";
  EXPECT_EQ(console.output().rfind(failed, 0), 0u) << console.output();
  EXPECT_NE(console.output().find("\n> next\n> \n"), std::string::npos) << console.output();
}

// A wrong token, no token, and a relay killed: the console's connection
// failure and exit 1, as with no local engine.
TEST_F(RelayUnderWineTest, FaultsAreTheConsolesConnectionFailure) {
  const std::string failure = Header() + "Failed to connect to " + gameName + " engine, result code 1\n";
  struct Case {
    const char* name;
    std::string token;
  };
  const Case cases[] = {{"wrong token", std::string(2 * engine::kTokenBytes, 'f')}, {"no token", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildProcess::Ending ending = RunConsole("outs \"never\"\n", c.token);
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.exitCode, 1);
    EXPECT_EQ(console.output(), failure);
  }
  relayProcess.Signal(SIGKILL);
  relayProcess.Wait(10s);
  SCOPED_TRACE("relay killed");
  const ChildProcess::Ending ending = RunConsole("outs \"never\"\n", token);
  EXPECT_EQ(ending.exitCode, 1);
  EXPECT_EQ(console.output(), failure);
}

// A Linux CommandRunner, kept and per request: the engine's replies, and a
// wrong token is no engine, not a hang.
TEST_F(RelayUnderWineTest, ALinuxCommandRunnerReachesTheEngine) {
  UseRelay(token);
  for (const bool perRequest : {true, false}) {
    SCOPED_TRACE(perRequest ? "per request" : "kept");
    CommandRunner runner(gameName);
    runner.SetConnectPerRequest(perRequest);
    std::string reply;
    ASSERT_TRUE(runner.Execute("outs \"from linux\"", reply, true)) << reply;
    EXPECT_EQ(reply, "from linux");
    EXPECT_TRUE(runner.Execute("setv va00 6 mulv va00 7 outv va00", reply, true)) << reply;
    EXPECT_EQ(reply, "42");
    EXPECT_FALSE(runner.Execute("blargh", reply, true));
    EXPECT_NE(reply, CommandRunner::kConnectFailedText);
    EXPECT_TRUE(runner.EngineRuns());
  }
  UseRelay("not the token");
  CommandRunner wrong(gameName);
  std::string reply;
  EXPECT_FALSE(wrong.Execute("outs \"never\"", reply, true));
  EXPECT_EQ(reply, CommandRunner::kConnectFailedText);
}

// The relay killed while a kept link is idle (no engine, never a hang) and
// started again on its port (the engine again, with the new token). Wine's
// server closes a killed program's sockets a moment after the program has
// ended, so the test waits until its port refuses; but it can also keep
// them open, and then the kept link still looks alive: the request goes out
// and meets the silence limit, which gives the same "no engine".
TEST_F(RelayUnderWineTest, AKeptLinkSurvivesTheRelaysRestart) {
  UseRelay(token);
  CommandRunner kept(gameName);
  std::string reply;
  ASSERT_TRUE(kept.Execute("outs \"before\"", reply, true)) << reply;
  relayProcess.Signal(SIGKILL);
  relayProcess.Wait(10s);
  WaitUntilRefused(10s);
  EXPECT_FALSE(kept.Execute("outs \"none\"", reply, true));
  EXPECT_EQ(reply, CommandRunner::kConnectFailedText);
  StartRelay(relayPort);
  UseRelay(token);
  ASSERT_TRUE(kept.Execute("outs \"after\"", reply, true)) << reply;
  EXPECT_EQ(reply, "after");
}

}  // namespace
}  // namespace relay

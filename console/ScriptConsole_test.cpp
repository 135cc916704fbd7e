// Runs the real VESK program, and its library in this process, against the
// real sample engine: on Linux with the call recorder preloaded in front of
// the library, on Windows (under Wine) VESK.exe against enginesim.exe with
// the system's own named objects and registry.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/ConsoleTexts.h"
#include "console/ScriptConsole.h"
#include "engine/EngineOption.h"
#include "engine/RelayToken.h"
#include "enginesim/EngineServerProcess.h"
#include "platform/RegistryStore.h"
#include "platform/SharedObject.h"
#include "platform/TextMode.h"
#include "relay/RelayProcess.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/InProcessProgram.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using namespace std::chrono_literals;

// A shared library the build made: in lib/, beside the programs' bin/.
std::string LibraryPath(const std::string& file) {
  return testsupport::ProgramDirectory() + "/../lib/" + file;
}

// The built program `name` (with the system's suffix).
std::string ProgramFile(const std::string& name) { return testsupport::ProgramPath(name); }

// What VESK prints reaches its output in the system's text mode: CR LF line
// ends on Windows.
std::string Shown(const std::string& text) { return platform::InTextMode(text); }

// Windows has no preloading: there the calls into the library are not
// recorded.
constexpr bool kCallsRecorded = !testsupport::kOnWindows;

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.path();
    gameName = "Console " + std::to_string(getpid());
  }
  void TearDown() override {
    relay.Stop();
    engine.Stop();
    // A killed engine leaves its objects behind.
    for (const char* suffix : {"_mutex", "_request", "_result", "_mem"})
      platform::RemoveSharedObject(gameName + suffix);
    fs::remove_all(folder);
  }

  void StartEngine() {
    std::string error;
    ASSERT_TRUE(engine.Start(gameName, folder.string(), {}, error)) << error;
    if (throughRelay && relayEnvironment.size() == 1) {
      ASSERT_TRUE(relay.Start(gameName, folder.string(), relayPort, error)) << error;
      relayEnvironment = relay.ClientEnvironment();
    }
  }
  // Reaches the engine through a relay on `relayPort` from now on; the
  // relay itself starts with the engine.
  void UseRelay() {
    throughRelay = true;
    relayPort = relay::FreePort();
    relayEnvironment = {std::string(engine::kEngineVariable) + "=127.0.0.1:" + std::to_string(relayPort)};
  }
  // Sets or clears the relay's variables in this process.
  void SetRelayVariables(bool set) {
    for (const char* name : {engine::kEngineVariable, engine::kTokenVariable}) unsetenv(name);
    if (!set) return;
    for (const std::string& variable : relayEnvironment) {
      const size_t equals = variable.find('=');
      setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
  }

  // Starts VESK (the built one, or `program`) with the call recorder in
  // front of the library.
  void StartConsole(std::vector<std::string> environment = {}, std::string program = "") {
    if (program.empty()) program = ProgramFile("VESK");
    environment.insert(environment.end(), relayEnvironment.begin(), relayEnvironment.end());
    environment.push_back("ZOETRIANS_REGISTRY=" + folder.string());
    if (kCallsRecorded) {
      environment.push_back("LD_PRELOAD=" + LibraryPath("libvesk_call_recorder.so"));
      environment.push_back("VESK_CALL_LOG=" + CallLogPath());
    }
    std::string error;
    ASSERT_TRUE(console.Start(program, {}, environment, error)) << error;
  }

  // Runs VESK on `input` to the end of its input and returns how it ended.
  ChildProcess::Ending RunConsole(const std::string& input) {
    StartConsole();
    console.Write(input);
    console.CloseInput();
    EXPECT_TRUE(console.ReadToEnd(10s));
    return console.Wait(10s);
  }

  std::string CallLogPath() const { return (folder / "calls.log").string(); }
  std::string CallLog() const {
    std::ifstream in(CallLogPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The library calls the console made, where they are recorded.
  void ExpectCalls(const std::string& calls) const {
    if (kCallsRecorded) {
      EXPECT_EQ(CallLog(), calls);
    }
  }

  // What the console prints up to its first prompt.
  std::string ConnectedHeader() const {
    return std::string(console::kBanner) + "\nTrying to connect to " + gameName +
           "...\nConnected to engine.  Press CTRL-Break to exit.\n\n";
  }

  testsupport::TestFolder scratch{"console_test"};
  fs::path folder;
  std::string gameName;
  enginesim::EngineServerProcess engine;
  ChildProcess console;
  bool throughRelay = false;
  uint16_t relayPort = 0;
  relay::RelayProcess relay;
  std::vector<std::string> relayEnvironment;  // ZOETRIANS_ENGINE (and its token, once the relay runs)
};

// The same console, with the same texts, through the local channel and
// through a relay over TCP.
class ConsoleTransportTest : public ConsoleTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    if (GetParam()) UseRelay();
  }
};
INSTANTIATE_TEST_SUITE_P(LocalAndRelay, ConsoleTransportTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Relay" : "Local";
                         });

TEST_P(ConsoleTransportTest, PrintsEachReplyAfterItsPromptAndEndsWithTheInput) {
  StartEngine();
  const ChildProcess::Ending ending = RunConsole(
      "outs \"hello\"\n"
      "\n"                 // an empty line is a command too
      "outs \"a\\rb\"\n"   // a carriage return in a reply starts a new line
      "outs \"\"\n"        // an empty reply prints an empty line
      "outs \"crlf\"\r\n"  // a line that ends in CR LF
      "outs \"last\"");    // a last line without its line feed
  ASSERT_TRUE(ending.ended);
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_EQ(console.output(), Shown(ConnectedHeader() +
                                        "> hello\n"
                                        "> \n"
                                        "> a\nb\n"
                                        "> \n"
                                        "> crlf\n"
                                        "> last\n"
                                        "> \n"));
  ExpectCalls("connect\ndisconnect\n");
}

TEST_P(ConsoleTransportTest, FailedExecutionPrintsItsCodeBeforeTheEnginesMessage) {
  StartEngine();
  const ChildProcess::Ending ending = RunConsole("blargh\nouts \"next\"\n");
  EXPECT_EQ(ending.exitCode, 0);
  const std::string header = Shown(ConnectedHeader() + "> Execution failed (code 3)\n");
  const std::string& output = console.output();
  ASSERT_EQ(output.substr(0, header.size()), header) << output;
  // Then the engine's message, on a line (or more) of its own, and the next command.
  const std::string rest = output.substr(header.size());
  const std::string tail = Shown("\n> next\n> \n");
  const size_t next = rest.find(tail);
  ASSERT_NE(next, std::string::npos) << output;
  EXPECT_GT(next, 0u);
  EXPECT_EQ(next + tail.size(), rest.size()) << output;
}

TEST_F(ConsoleTest, GameNameOfTwentyThreeCharactersIsPrintedWhole) {
  gameName += std::string(23 - gameName.size(), 'x');
  ASSERT_EQ(gameName.size(), 23u);
  StartEngine();
  const ChildProcess::Ending ending = RunConsole("");
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_EQ(console.output(), Shown(ConnectedHeader() + "> \n"));
}

TEST_F(ConsoleTest, AMovedTreeFindsItsLibraryBesideTheProgram) {
  if (testsupport::kOnWindows) {
    // VESK.exe and zoengine.dll copied into a folder of their own, as a
    // user copies them beside a game: the system finds the library in the
    // program's folder.
    fs::create_directories(folder / "moved");
    for (const std::string& file : {ProgramFile("VESK"), testsupport::ProgramDirectory() + "/zoengine.dll"})
      fs::copy_file(file, folder / "moved" / fs::path(file).filename());
    StartEngine();
    StartConsole({}, (folder / "moved" / fs::path(ProgramFile("VESK")).filename()).string());
    console.Write("outs \"moved\"\n");
    console.CloseInput();
    EXPECT_TRUE(console.ReadToEnd(10s));
    EXPECT_EQ(console.Wait(10s).exitCode, 0);
    EXPECT_EQ(console.output(), Shown(ConnectedHeader() + "> moved\n> \n"));
    return;
  }
  // bin/VESK and lib/libzoengine.so.1 copied elsewhere: the program finds the
  // library through its own folder, not through the build's path.
  fs::create_directories(folder / "moved/bin");
  fs::create_directories(folder / "moved/lib");
  fs::copy_file(testsupport::ProgramDirectory() + "/VESK", folder / "moved/bin/VESK");
  const fs::path library = LibraryPath("libzoengine.so.1");
  fs::copy_file(library, folder / "moved/lib" / library.filename());
  const std::string moved = (folder / "moved/bin/VESK").string();
  // The dynamic loader's own account of what it loads.
  StartConsole({"LD_TRACE_LOADED_OBJECTS=1"}, moved);
  EXPECT_TRUE(console.ReadToEnd(10s));
  console.Wait(10s);
  EXPECT_NE(console.output().find(library.filename().string() + " => " + folder.string() +
                                  "/moved/bin/../lib/" + library.filename().string()),
            std::string::npos)
      << console.output();
  StartEngine();
  StartConsole({}, moved);
  console.Write("outs \"moved\"\n");
  console.CloseInput();
  EXPECT_TRUE(console.ReadToEnd(10s));
  const ChildProcess::Ending ending = console.Wait(10s);
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_EQ(console.output(), ConnectedHeader() + "> moved\n> \n");
}

TEST_P(ConsoleTransportTest, FailedConnectionPrintsTheCodeClosesAndExitsWithOne) {
  // An engine killed with its objects left behind, a game that is
  // registered but whose engine does not run, and no game; through a relay
  // the first behind a relay that runs, the others with no relay there.
  {
    SCOPED_TRACE("killed");
    StartEngine();
    ASSERT_TRUE(engine.Kill().ended);
    const ChildProcess::Ending ending = RunConsole("outs \"never\"\n");
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.exitCode, 1);
    EXPECT_EQ(console.output(), Shown(std::string(console::kBanner) + "\nTrying to connect to " + gameName +
                                          "...\nFailed to connect to " + gameName + " engine, result code 1\n"));
    ExpectCalls("connect\ndisconnect\n");
  }
  relay.Stop();
  for (const bool registered : {true, false}) {
    SCOPED_TRACE(registered);
    // A registry of its own (on Windows a key of the real registry named
    // for the folder, which outlives the folder).
    folder = scratch.path() / (registered ? "registered" : "unregistered");
    fs::create_directories(folder);
    std::string error;
    if (registered) {
      setenv("ZOETRIANS_REGISTRY", folder.string().c_str(), 1);
      ASSERT_TRUE(platform::WriteRegistryString(platform::Hive::kCurrentUser,
                                                "Software\\Vantrel Technology\\Zoetrians Engine",
                                                "Default Game", gameName, error))
          << error;
      unsetenv("ZOETRIANS_REGISTRY");
    }
    const std::string name = registered ? gameName : "";
    const ChildProcess::Ending ending = RunConsole("outs \"never\"\n");
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.exitCode, 1);
    EXPECT_EQ(console.output(), Shown(std::string(console::kBanner) + "\nTrying to connect to " + name +
                                          "...\nFailed to connect to " + name + " engine, result code 1\n"));
    ExpectCalls("connect\ndisconnect\n");
  }
}

// Only the engine knew why a folder cannot be used; the console says it
// too, on standard error, after its own lines (which stay as they are).
TEST_F(ConsoleTest, AFolderThatCannotBeUsedIsNamedWithTheReason) {
  if (testsupport::kOnWindows)
    GTEST_SKIP() << "the engine's objects are named in the Windows session's namespace: there is no folder";
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = saved ? saved : "";
  const fs::path objects = folder / "zoetrians";
  fs::create_directories(objects);
  fs::permissions(objects, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const struct {
    std::string runtime;
    std::string err;  // what standard error says after "VESK: "
  } cases[] = {
      {folder.string(), "the engine objects' folder " + objects.string() + " is open to others (mode 0750)"},
      {"relative/run", "XDG_RUNTIME_DIR is set to \"relative/run\", which is not an absolute path"},
  };
  ::setenv("ZOETRIANS_REGISTRY", folder.string().c_str(), 1);
  for (const auto& c : cases) {
    ::setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
    const testsupport::ProgramRun run = testsupport::RunInProcess(console::RunVesk, {}, "");
    EXPECT_EQ(run.status, console::kVeskConnectionFailed);
    EXPECT_NE(run.out.find("engine, result code 1\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.rfind("VESK: " + c.err, 0), 0u) << run.err;
  }
  ::unsetenv("ZOETRIANS_REGISTRY");
  if (saved)
    ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

// The console's library on string streams, in this process: the same
// bytes as the program prints, with and without an engine to talk to.
TEST_P(ConsoleTransportTest, RunsInProcessOnStringStreams) {
  setenv("ZOETRIANS_REGISTRY", folder.string().c_str(), 1);
  std::string error;
  ASSERT_TRUE(platform::WriteRegistryString(platform::Hive::kCurrentUser,
                                            "Software\\Vantrel Technology\\Zoetrians Engine", "Default Game",
                                            gameName, error))
      << error;
  SetRelayVariables(throughRelay);
  const testsupport::ProgramRun alone = testsupport::RunInProcess(console::RunVesk, {}, "outs \"never\"\n");
  EXPECT_EQ(alone.status, console::kVeskConnectionFailed);
  EXPECT_EQ(alone.out, std::string(console::kBanner) + "\nTrying to connect to " + gameName +
                           "...\nFailed to connect to " + gameName + " engine, result code 1\n");

  StartEngine();
  SetRelayVariables(throughRelay);
  const testsupport::ProgramRun run =
      testsupport::RunInProcess(console::RunVesk, {}, "outs \"hello\"\nouts \"a\\rb\"\r\nouts \"last\"");
  SetRelayVariables(false);
  unsetenv("ZOETRIANS_REGISTRY");
  EXPECT_EQ(run.status, console::kVeskInputEnded);
  EXPECT_EQ(run.out, ConnectedHeader() + "> hello\n> a\nb\n> last\n> \n");
  EXPECT_EQ(run.err, "");
}

// Ctrl-C, Ctrl-Break (Ctrl-\ on a terminal), the console closing and shutdown: on Windows
// the system's own control events, run in VESK.exe as the console runs them.
TEST_F(ConsoleTest, ControlEventWhileConnectedTerminatesTheConnectionAndEndsBySignal) {
  StartEngine();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    fs::remove(CallLogPath());
    StartConsole();
    ASSERT_TRUE(console.ReadUntil(Shown(ConnectedHeader() + "> "), 10s)) << console.output();
    // The console waits at its prompt; the input stays open.
    ASSERT_TRUE(console.SendControlEvent(signal));
    EXPECT_TRUE(console.ReadToEnd(10s));
    const ChildProcess::Ending ending = console.Wait(10s);
    ASSERT_TRUE(ending.ended);
    // Ctrl-\ (SIGQUIT) ends it as Ctrl-C does, without SIGQUIT's core file.
    // (Windows' default handling sets an exit code of the system's own.)
    if (!testsupport::kOnWindows) {
      EXPECT_EQ(ending.signal, signal == SIGQUIT ? SIGINT : signal);
    }
    EXPECT_EQ(console.output(), Shown(ConnectedHeader() + "> \nTerminating connection.\n"));
    ExpectCalls("connect\ndisconnect\n");
  }
  // The engine saw the connections close: it still serves a new one.
  const testsupport::ProgramRun after =
      testsupport::RunProgram("VESK", {"-c", "outs \"after\""}, "", {"ZOETRIANS_REGISTRY=" + folder.string()});
  EXPECT_EQ(after.out, Shown("after\n"));
}

TEST_F(ConsoleTest, ControlEventWhileConnectingEndsTheProcessWithoutTheHandler) {
  if (!kCallsRecorded)
    GTEST_SKIP() << "holding the connection attempt needs the call recorder preloaded; Windows has no preloading";
  StartEngine();
  StartConsole({"VESK_HOLD_CONNECT=1"});
  // The recorder notes the connection attempt, then holds it.
  for (int i = 0; i < 1000 && CallLog().empty(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(CallLog(), "connect\n");
  console.Signal(SIGINT);
  EXPECT_TRUE(console.ReadToEnd(10s));
  const ChildProcess::Ending ending = console.Wait(10s);
  ASSERT_TRUE(ending.ended);
  EXPECT_EQ(ending.signal, SIGINT);
  EXPECT_EQ(console.output(), std::string(console::kBanner) + "\nTrying to connect to " + gameName + "...\n");
  EXPECT_EQ(CallLog(), "connect\n");
}

#ifndef _WIN32
// VESK on a pseudo-terminal of its own, as a person runs it, with the
// environment `environment` (nothing else of this process's).
class TerminalSession {
 public:
  explicit TerminalSession(const std::vector<std::string>& environment) {
    if (openpty(&terminal_, &device_, nullptr, nullptr, nullptr) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&actions, device_, fd);
    posix_spawn_file_actions_addclose(&actions, terminal_);
    const std::string program = testsupport::ProgramDirectory() + "/VESK";
    std::vector<std::string> variables = environment;
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(device_);
  }
  ~TerminalSession() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool started() const { return pid_ > 0; }
  // Everything the console has shown so far.
  const std::string& screen() const { return screen_; }

  // Reads until `text` has appeared `count` times, for at most 10 s.
  bool WaitFor(const std::string& text, int count) {
    for (int i = 0; i < 500; ++i) {
      int seen = 0;
      for (size_t at = screen_.find(text); at != std::string::npos; at = screen_.find(text, at + 1)) ++seen;
      if (seen >= count) return true;
      if (!ReadScreen(20ms)) return false;
    }
    return false;
  }

  // Types `keys` at the `prompt`th prompt, once the line editor has put the
  // terminal in its own mode (keys typed before would meet the terminal's
  // line discipline instead). False when that does not happen.
  bool TypeAtPrompt(int prompt, const std::string& keys) {
    if (!WaitFor("> ", prompt)) return false;
    termios mode = {};
    for (int i = 0; i < 500; ++i) {
      if (tcgetattr(terminal_, &mode) == 0 && (mode.c_lflag & ICANON) == 0) break;
      ReadScreen(10ms);
    }
    if ((mode.c_lflag & ICANON) != 0) return false;
    return write(terminal_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }

  // Waits at most 10 s for the console's end; true when it exited with 0.
  bool EndsWithStatusZero() {
    int status = 0;
    for (int i = 0; i < 500 && !(ended_ = waitpid(pid_, &status, WNOHANG) == pid_); ++i) {
      // Keeps reading, so the console never blocks on its output; once the
      // terminal has closed, just waits.
      if (!ReadScreen(20ms)) std::this_thread::sleep_for(20ms);
    }
    return ended_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  // Reads what the console shows for at most `limit`; false at its end.
  bool ReadScreen(std::chrono::milliseconds limit) {
    pollfd ready = {terminal_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(limit.count())) <= 0) return true;
    char buffer[1024];
    const ssize_t got = read(terminal_, buffer, sizeof buffer);
    if (got <= 0) return false;
    screen_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  int terminal_ = -1;
  int device_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string screen_;
};

#else
// The Windows console edits lines itself (its own history of the run, no
// Tab completion), and the pseudo-terminal these tests drive is POSIX's.
constexpr char kNoTerminalEditing[] = "the Windows console edits lines itself; VESK.exe has no line editor to test";
#endif

// On a terminal the console edits lines and keeps their history: the Up key
// brings back the last line, which runs again. A letter above ASCII and a
// Tab inside a string reach the engine as typed, even in the C locale.
// Ctrl-D at an empty prompt ends the input.
TEST_F(ConsoleTest, OnATerminalEarlierLinesComeBackWithTheUpKey) {
#ifdef _WIN32
  GTEST_SKIP() << kNoTerminalEditing;
#else
  StartEngine();
  TerminalSession session({"ZOETRIANS_REGISTRY=" + folder.string(), "TERM=xterm",
                           "HOME=" + folder.string()});  // no ~/.editrc or history of the user's
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.TypeAtPrompt(1, "outs \"once\"\r")) << session.screen();
  ASSERT_TRUE(session.WaitFor("once\r\n", 1)) << session.screen();
  ASSERT_TRUE(session.TypeAtPrompt(2, "\x1b[A\r")) << session.screen();  // Up, Enter
  EXPECT_TRUE(session.WaitFor("once\r\n", 2)) << session.screen();
  ASSERT_TRUE(session.TypeAtPrompt(3, "outs \"caf\xc3\xa9\tx\"\r")) << session.screen();  // é in UTF-8, a Tab
  EXPECT_TRUE(session.WaitFor("\r\ncaf\xc3\xa9\tx\r\n", 1)) << session.screen();
  ASSERT_TRUE(session.TypeAtPrompt(4, "\x04")) << session.screen();  // Ctrl-D at an empty prompt
  EXPECT_TRUE(session.EndsWithStatusZero()) << session.screen();
#endif
}

// The history outlives the session, in $XDG_STATE_HOME/zoetrians/vesk_history
// (mode 0600); Tab completes a word of the game's syntax description.
TEST_F(ConsoleTest, OnATerminalHistoryOutlivesTheSessionAndTabCompletesWords) {
#ifdef _WIN32
  GTEST_SKIP() << kNoTerminalEditing;
#else
  StartEngine();
  const std::vector<std::string> environment = {"ZOETRIANS_REGISTRY=" + folder.string(), "TERM=xterm",
                                                "HOME=" + folder.string(),
                                                "XDG_STATE_HOME=" + (folder / "state").string()};
  {
    TerminalSession first(environment);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.TypeAtPrompt(1, "outs \"kept\"\r")) << first.screen();
    ASSERT_TRUE(first.WaitFor("\r\nkept\r\n", 1)) << first.screen();
    ASSERT_TRUE(first.TypeAtPrompt(2, "\x04")) << first.screen();
    EXPECT_TRUE(first.EndsWithStatusZero()) << first.screen();
  }
  const fs::path history = folder / "state" / "zoetrians" / "vesk_history";
  ASSERT_TRUE(fs::exists(history));
  EXPECT_EQ(fs::status(history).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  TerminalSession second(environment);
  ASSERT_TRUE(second.started());
  ASSERT_TRUE(second.TypeAtPrompt(1, "\x1b[A\r")) << second.screen();  // the first session's line
  EXPECT_TRUE(second.WaitFor("\r\nkept\r\n", 1)) << second.screen();
  ASSERT_TRUE(second.TypeAtPrompt(2, "outs gna\t\r")) << second.screen();  // gnam, the game's name
  EXPECT_TRUE(second.WaitFor("\r\n" + gameName + "\r\n", 1)) << second.screen();
  ASSERT_TRUE(second.TypeAtPrompt(3, "\x04")) << second.screen();
  EXPECT_TRUE(second.EndsWithStatusZero()) << second.screen();
#endif
}

// -c runs one request for a script: the reply alone and status 0, or the
// failure on standard error and status 1; --game picks the game.
TEST_F(ConsoleTest, OneRequestWithDashC) {
  StartEngine();
  const std::vector<std::string> environment = {"ZOETRIANS_REGISTRY=" + folder.string()};
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"-c", "outs \"hello\""}, 0, "hello\n", ""},
      {{"--game", gameName, "-c", "outv 6"}, 0, "6\n", ""},
      {{"-c", "frob"}, 1, "", "Execution failed (code 3)\n"},
      {{"--game", "No Such Game", "-c", "outv 1"},
       1,
       "",
       "Failed to connect to No Such Game engine, result code 1\n"},
      {{"-c"}, 2, "", "VESK: -c needs a value\n" + std::string(console::kVeskUsage)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const testsupport::ProgramRun run = testsupport::RunProgram("VESK", c.args, "", environment);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, Shown(c.out));
    // A failed execution's reply (the engine's message) follows the line.
    EXPECT_TRUE(run.err.starts_with(Shown(c.err))) << run.err;
  }
}

// The usage names the history file and Tab completion only where the
// terminal line editor gives them.
TEST(ConsoleUsageTest, NamesTheLineEditorsFeaturesOnlyWhereTheyExist) {
  const std::string usage = console::kVeskUsage;
  for (const char* feature : {"vesk_history", "Tab"})
    EXPECT_EQ(usage.find(feature) != std::string::npos, !testsupport::kOnWindows) << feature;
}

}  // namespace

// Runs the real VESK program, and its library in this process, against the
// real sample engine.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/ConsoleTexts.h"
#include "console/ScriptConsole.h"
#include "enginesim/EngineServerProcess.h"
#include "platform/RegistryStore.h"
#include "platform/SharedObject.h"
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

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.path();
    gameName = "Console " + std::to_string(getpid());
  }
  void TearDown() override {
    engine.Stop();
    // A killed engine leaves its objects behind.
    for (const char* suffix : {"_mutex", "_request", "_result", "_mem"})
      platform::RemoveSharedObject(gameName + suffix);
    fs::remove_all(folder);
  }

  void StartEngine() {
    std::string error;
    ASSERT_TRUE(engine.Start(gameName, folder.string(), {}, error)) << error;
  }

  // Starts VESK (the built one, or `program`) with the call recorder in
  // front of the library.
  void StartConsole(std::vector<std::string> environment = {}, std::string program = "") {
    if (program.empty()) program = testsupport::ProgramDirectory() + "/VESK";
    environment.push_back("ZOETRIANS_REGISTRY=" + folder.string());
    environment.push_back("LD_PRELOAD=" + LibraryPath("libvesk_call_recorder.so"));
    environment.push_back("VESK_CALL_LOG=" + CallLogPath());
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
};

TEST_F(ConsoleTest, PrintsEachReplyAfterItsPromptAndEndsWithTheInput) {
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
  EXPECT_EQ(console.output(), ConnectedHeader() +
                                  "> hello\n"
                                  "> \n"
                                  "> a\nb\n"
                                  "> \n"
                                  "> crlf\n"
                                  "> last\n"
                                  "> \n");
  EXPECT_EQ(CallLog(), "connect\ndisconnect\n");
}

TEST_F(ConsoleTest, FailedExecutionPrintsItsCodeBeforeTheEnginesMessage) {
  StartEngine();
  const ChildProcess::Ending ending = RunConsole("blargh\nouts \"next\"\n");
  EXPECT_EQ(ending.exitCode, 0);
  const std::string header = ConnectedHeader() + "> Execution failed (code 3)\n";
  const std::string& output = console.output();
  ASSERT_EQ(output.substr(0, header.size()), header) << output;
  // Then the engine's message, on a line (or more) of its own, and the next command.
  const std::string rest = output.substr(header.size());
  const size_t next = rest.find("\n> next\n> \n");
  ASSERT_NE(next, std::string::npos) << output;
  EXPECT_GT(next, 0u);
  EXPECT_EQ(next + std::string("\n> next\n> \n").size(), rest.size()) << output;
}

TEST_F(ConsoleTest, GameNameOfTwentyThreeCharactersIsPrintedWhole) {
  gameName += std::string(23 - gameName.size(), 'x');
  ASSERT_EQ(gameName.size(), 23u);
  StartEngine();
  const ChildProcess::Ending ending = RunConsole("");
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_EQ(console.output(), ConnectedHeader() + "> \n");
}

TEST_F(ConsoleTest, AMovedTreeFindsItsLibraryBesideTheProgram) {
  // bin/VESK and lib/libzoengine.so copied elsewhere: the program finds the
  // library through its own folder, not through the build's path.
  fs::create_directories(folder / "moved/bin");
  fs::create_directories(folder / "moved/lib");
  fs::copy_file(testsupport::ProgramDirectory() + "/VESK", folder / "moved/bin/VESK");
  const fs::path library = LibraryPath("libzoengine.so");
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

TEST_F(ConsoleTest, FailedConnectionPrintsTheCodeClosesAndExitsWithOne) {
  // An engine killed with its objects left behind, a game that is
  // registered but whose engine does not run, and no game.
  {
    SCOPED_TRACE("killed");
    StartEngine();
    ASSERT_TRUE(engine.Kill().ended);
    const ChildProcess::Ending ending = RunConsole("outs \"never\"\n");
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.exitCode, 1);
    EXPECT_EQ(console.output(), std::string(console::kBanner) + "\nTrying to connect to " + gameName +
                                    "...\nFailed to connect to " + gameName + " engine, result code 1\n");
    EXPECT_EQ(CallLog(), "connect\ndisconnect\n");
  }
  for (const bool registered : {true, false}) {
    SCOPED_TRACE(registered);
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string error;
    if (registered) {
      setenv("ZOETRIANS_REGISTRY", folder.c_str(), 1);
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
    EXPECT_EQ(console.output(), std::string(console::kBanner) + "\nTrying to connect to " + name +
                                    "...\nFailed to connect to " + name + " engine, result code 1\n");
    EXPECT_EQ(CallLog(), "connect\ndisconnect\n");
  }
}

// Only the engine knew why a folder cannot be used; the console says it
// too, on standard error, after its own lines (which stay as they are).
TEST_F(ConsoleTest, AFolderThatCannotBeUsedIsNamedWithTheReason) {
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
  ::setenv("ZOETRIANS_REGISTRY", folder.c_str(), 1);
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
TEST_F(ConsoleTest, RunsInProcessOnStringStreams) {
  setenv("ZOETRIANS_REGISTRY", folder.c_str(), 1);
  std::string error;
  ASSERT_TRUE(platform::WriteRegistryString(platform::Hive::kCurrentUser,
                                            "Software\\Vantrel Technology\\Zoetrians Engine", "Default Game",
                                            gameName, error))
      << error;
  const testsupport::ProgramRun alone = testsupport::RunInProcess(console::RunVesk, {}, "outs \"never\"\n");
  EXPECT_EQ(alone.status, console::kVeskConnectionFailed);
  EXPECT_EQ(alone.out, std::string(console::kBanner) + "\nTrying to connect to " + gameName +
                           "...\nFailed to connect to " + gameName + " engine, result code 1\n");

  StartEngine();
  const testsupport::ProgramRun run =
      testsupport::RunInProcess(console::RunVesk, {}, "outs \"hello\"\nouts \"a\\rb\"\r\nouts \"last\"");
  unsetenv("ZOETRIANS_REGISTRY");
  EXPECT_EQ(run.status, console::kVeskInputEnded);
  EXPECT_EQ(run.out, ConnectedHeader() + "> hello\n> a\nb\n> last\n> \n");
  EXPECT_EQ(run.err, "");
}

TEST_F(ConsoleTest, ControlEventWhileConnectedTerminatesTheConnectionAndEndsBySignal) {
  StartEngine();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    fs::remove(CallLogPath());
    StartConsole();
    ASSERT_TRUE(console.ReadUntil(ConnectedHeader() + "> ", 10s)) << console.output();
    // The console waits at its prompt; the input stays open.
    console.Signal(signal);
    EXPECT_TRUE(console.ReadToEnd(10s));
    const ChildProcess::Ending ending = console.Wait(10s);
    ASSERT_TRUE(ending.ended);
    // Ctrl-\ (SIGQUIT) ends it as Ctrl-C does, without SIGQUIT's core file.
    EXPECT_EQ(ending.signal, signal == SIGQUIT ? SIGINT : signal);
    EXPECT_EQ(console.output(), ConnectedHeader() + "> \nTerminating connection.\n");
    EXPECT_EQ(CallLog(), "connect\ndisconnect\n");
  }
}

TEST_F(ConsoleTest, ControlEventWhileConnectingEndsTheProcessWithoutTheHandler) {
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

// On a terminal the console edits lines and keeps their history: the Up key
// brings back the last line, which runs again. A letter above ASCII and a
// Tab reach the engine as typed, even in the C locale. Ctrl-D at an empty
// prompt ends the input.
TEST_F(ConsoleTest, OnATerminalEarlierLinesComeBackWithTheUpKey) {
  StartEngine();
  int terminal = -1, device = -1;
  ASSERT_EQ(openpty(&terminal, &device, nullptr, nullptr, nullptr), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&actions, device, fd);
  posix_spawn_file_actions_addclose(&actions, terminal);
  const std::string program = testsupport::ProgramDirectory() + "/VESK";
  std::string registryVariable = "ZOETRIANS_REGISTRY=" + folder.string();
  std::string termVariable = "TERM=xterm";
  std::string homeVariable = "HOME=" + folder.string();  // no ~/.editrc of the user's
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  char* envp[] = {registryVariable.data(), termVariable.data(), homeVariable.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(device);

  std::string screen;
  // Reads what the console shows for at most `limit`; false at its end.
  const auto readScreen = [&](std::chrono::milliseconds limit) {
    pollfd ready = {terminal, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(limit.count())) <= 0) return true;
    char buffer[1024];
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) return false;
    screen.append(buffer, static_cast<size_t>(got));
    return true;
  };
  // Reads until `text` has appeared `count` times, for at most 10 s.
  const auto waitFor = [&](const std::string& text, int count) {
    for (int i = 0; i < 500; ++i) {
      int seen = 0;
      for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) ++seen;
      if (seen >= count) return true;
      if (!readScreen(20ms)) return false;
    }
    return false;
  };
  // Types `keys` at the `prompt`th prompt, once the line editor has put the
  // terminal in its own mode (keys typed before would meet the terminal's
  // line discipline instead).
  const auto typeAtPrompt = [&](int prompt, const std::string& keys) {
    ASSERT_TRUE(waitFor("> ", prompt)) << screen;
    termios mode = {};
    for (int i = 0; i < 500; ++i) {
      if (tcgetattr(terminal, &mode) == 0 && (mode.c_lflag & ICANON) == 0) break;
      readScreen(10ms);
    }
    ASSERT_EQ(mode.c_lflag & ICANON, 0u) << screen;
    ASSERT_EQ(write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  };
  typeAtPrompt(1, "outs \"once\"\r");
  ASSERT_TRUE(waitFor("once\r\n", 1)) << screen;
  typeAtPrompt(2, "\x1b[A\r");  // Up, Enter
  EXPECT_TRUE(waitFor("once\r\n", 2)) << screen;
  typeAtPrompt(3, "outs \"caf\xc3\xa9\tx\"\r");  // U+00E9 in UTF-8, a Tab
  EXPECT_TRUE(waitFor("\r\ncaf\xc3\xa9\tx\r\n", 1)) << screen;
  typeAtPrompt(4, "\x04");  // Ctrl-D at an empty prompt
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 500 && !(ended = waitpid(pid, &status, WNOHANG) == pid); ++i) {
    // Keeps reading, so the console never blocks on its output; once the
    // terminal has closed, just waits.
    if (!readScreen(20ms)) std::this_thread::sleep_for(20ms);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(terminal);
  ASSERT_TRUE(ended) << screen;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace

// The tools as `cmake --install` lays them out, run from a throw-away root
// (DESTDIR) that no longer holds any path of the build: the programs answer
// as the built ones do, VESK reaches the installed sample engine through
// the installed libzoengine, veskcheck checks against the installed game's
// syntax, and the debugger runs from its own program folder, where it finds
// its watch list files, with its profile going to the user's data folder
// when that folder cannot take it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "debugger/ProfileFile.h"
#include "debugger/WatchStreamer.h"
#include "engine/WhichEngine.h"
#include "platform/RegistryStore.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ChildProcess;

// The installed prefix inside the throw-away root, and its folders.
const fs::path kPrefix = ZOETRIANS_INSTALLED_PREFIX;
const fs::path kBin = kPrefix / ZOETRIANS_INSTALL_BINDIR;
const fs::path kLib = kPrefix / ZOETRIANS_INSTALL_LIBDIR;
const fs::path kDebuggerFolder = kPrefix / ZOETRIANS_INSTALL_DEBUGGERDIR;
const fs::path kGameFolder = kPrefix / ZOETRIANS_INSTALL_GAMEDIR;

std::string Installed(const std::string& program) { return (kBin / program).string(); }

// A real path, links resolved, as the programs see their own.
std::string Canonical(const fs::path& path) { return fs::weakly_canonical(path).string(); }

class InstalledTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_directory(kBin)) << kBin << " is missing: the install_tree test makes it";
    gameName = "Installed " + std::to_string(getpid()) + " " +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    environment = {"ZOETRIANS_REGISTRY=" + folder.Path("registry")};
  }
  void TearDown() override {
    if (engine.pid() > 0) {
      engine.Signal(SIGTERM);
      engine.Wait(10s);
    }
  }

  // The installed sample engine for this test's game, registered in the
  // test's own registry.
  void StartEngine() {
    std::string error;
    ASSERT_TRUE(engine.Start(Installed("enginesim"), {"--game", gameName, "--register"}, environment, error))
        << error;
    ASSERT_TRUE(engine.ReadUntil("ready, process", 10s)) << engine.output();
  }

  testsupport::ProgramRun Run(const std::string& program, const std::vector<std::string>& args,
                              const std::string& input = "") {
    return testsupport::RunProgramFile(Installed(program), args, input, environment);
  }

  testsupport::TestFolder folder{"installed_test"};
  std::string gameName;
  std::vector<std::string> environment;
  ChildProcess engine;
};

// Every program is in bin/ and answers --help and --version as the built
// one does (VESKDebugger through its link).
TEST_F(InstalledTest, EveryProgramAnswersHelpAndVersionAsTheBuiltOne) {
  const std::vector<std::string> noDisplay = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
  for (const char* program : {"VESK", "VESKDebugger", "veskcheck", "vesk-syntax", "vesk-lsp", "catalogue-check",
                              "dnacomp", "unspindler", "enginesim", "zoetrians-relay"}) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(program) + " " + option);
      const testsupport::ProgramRun built = testsupport::RunProgram(program, {option}, "", noDisplay);
      const testsupport::ProgramRun installed = testsupport::RunProgramFile(Installed(program), {option}, "", noDisplay);
      ASSERT_TRUE(installed.ended) << installed.err;
      EXPECT_EQ(installed.status, 0);
      EXPECT_EQ(installed.err, "");
      EXPECT_FALSE(installed.out.empty());
      EXPECT_EQ(installed.out, built.out);
    }
  }
}

// The installed VESK loads the installed libzoengine.so.1 (not the build's)
// and runs a request on the installed sample engine, which registered the
// installed game folder as its main directory.
TEST_F(InstalledTest, VeskReachesTheInstalledEngineThroughTheInstalledLibrary) {
  std::vector<std::string> trace = environment;
  trace.push_back("LD_TRACE_LOADED_OBJECTS=1");
  const testsupport::ProgramRun loaded = testsupport::RunProgramFile(Installed("VESK"), {}, "", trace);
  ASSERT_TRUE(loaded.ended);
  const std::string line = "libzoengine.so.1 => ";
  const std::size_t at = loaded.out.find(line);
  ASSERT_NE(at, std::string::npos) << loaded.out;
  const std::string path = loaded.out.substr(at + line.size(), loaded.out.find(' ', at + line.size()) - at - line.size());
  EXPECT_EQ(Canonical(path), Canonical(kLib / "libzoengine.so.1"));

  StartEngine();
  std::string mainDirectory;
  ASSERT_EQ(setenv("ZOETRIANS_REGISTRY", folder.Path("registry").c_str(), 1), 0);
  const bool found = platform::ReadRegistryString(platform::Hive::kLocalMachine,
                                                  engine::WhichEngine::kGameKeyPrefix + gameName,
                                                  engine::WhichEngine::kMainDirectoryValue, mainDirectory);
  unsetenv("ZOETRIANS_REGISTRY");
  ASSERT_TRUE(found);
  EXPECT_EQ(Canonical(mainDirectory), Canonical(kGameFolder));

  const testsupport::ProgramRun run = Run("VESK", {"--game", gameName, "-c", "outs \"installed\""});
  ASSERT_TRUE(run.ended) << run.err;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "installed\n");
}

// veskcheck without --syntax reads the attached game's vesk.syntax: the
// installed game's, which knows the sample engine's words.
TEST_F(InstalledTest, VeskcheckChecksWithTheInstalledGamesSyntax) {
  StartEngine();
  const struct {
    const char* script;
    int status;
  } cases[] = {
      {"outv totl 0 0 0\n", 0},
      {"outv nosuchword 0\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const testsupport::ProgramRun run = Run("veskcheck", {"--color=never", "-"}, c.script);
    ASSERT_TRUE(run.ended) << run.err;
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
  }
  // Without a registered game there is nothing to check against.
  environment = {"ZOETRIANS_REGISTRY=" + folder.Path("empty")};
  const testsupport::ProgramRun alone = Run("veskcheck", {"-"}, cases[0].script);
  EXPECT_EQ(alone.status, 2) << alone.out << alone.err;
}

// bin/VESKDebugger is a link into the debugger's own folder: started
// through it (offscreen, on the installed engine) the program runs from
// there, so that folder is its program folder, which holds the watch list
// files.
TEST_F(InstalledTest, TheDebuggerRunsFromItsOwnFolderWithItsWatchLists) {
  ASSERT_TRUE(fs::is_symlink(kBin / "VESKDebugger"));
  EXPECT_TRUE(fs::read_symlink(kBin / "VESKDebugger").is_relative());
  StartEngine();
  ChildProcess debugger;
  std::vector<std::string> offscreen = environment;
  offscreen.push_back("QT_QPA_PLATFORM=offscreen");
  std::string error;
  ASSERT_TRUE(debugger.Start(Installed("VESKDebugger"), {}, offscreen, error, true)) << error;
  // It stays up (it ends at once when it cannot load the game's syntax).
  std::this_thread::sleep_for(1500ms);
  const fs::path exe = fs::read_symlink("/proc/" + std::to_string(debugger.pid()) + "/exe");
  EXPECT_EQ(Canonical(exe), Canonical(kDebuggerFolder / "VESKDebugger"));
  debugger.Signal(SIGTERM);
  const ChildProcess::Ending ending = debugger.Wait(10s);
  EXPECT_EQ(ending.signal, SIGTERM) << "it had ended by itself: " << debugger.errors();

  // Its Global watch window starts with the rows of the installed list.
  debugger::WatchStreamer always(debugger::WatchStreamer::kAlwaysSuffix, exe.parent_path().string(), gameName);
  always.Load({-1, -1, -1, -1}, "Global");
  std::vector<std::string> expected;
  std::vector<std::string> texts;
  std::ifstream source(fs::path(ZOETRIANS_SOURCE_DIR) / "debugger/watchlists/Global.always.txt");
  const std::string content((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  debugger::WatchStreamer::ReadEntries(content, expected, texts);
  ASSERT_FALSE(expected.empty());
  expected.push_back("");  // after the program folder's file
  expected.push_back("");  // after the game folder's, which is not there
  EXPECT_EQ(always.labels(), expected);
}

// The profile goes beside the program; where the installed folder cannot
// take it (here: a folder stands in the file's place, which even root
// cannot write over), to the user's data folder.
TEST_F(InstalledTest, TheDebuggersProfileFallsBackToTheDataFolder) {
  const fs::path blocker = kDebuggerFolder / "Agent Profile Data.csv";
  fs::create_directories(blocker);
  const debugger::ProfileFileResult result =
      debugger::WriteProfileFile("a,b\n", kDebuggerFolder.string(), folder.Path("data/zoetrians"));
  fs::remove(blocker);
  ASSERT_TRUE(result.written) << result.error;
  EXPECT_TRUE(result.fallback);
  EXPECT_EQ(result.path, folder.Path("data/zoetrians/Agent Profile Data.csv"));
  std::ifstream written(result.path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "a,b\r\n");
}

// A C program finds libzoengine through pkg-config in the installed tree
// and links and runs against it.
TEST_F(InstalledTest, ACProgramLinksLibzoengineThroughPkgConfig) {
  const std::string pkgConfig = testsupport::FindOnPath("pkg-config");
  const std::string cc = ZOETRIANS_C_COMPILER;
  if (pkgConfig.empty()) GTEST_SKIP() << "pkg-config is missing (Debian package pkg-config)";
  const std::vector<std::string> searched = {"PKG_CONFIG_PATH=" + (kLib / "pkgconfig").string()};
  const testsupport::ProgramRun flags =
      testsupport::RunProgramFile(pkgConfig, {"--cflags", "--libs", "zoengine"}, "", searched);
  ASSERT_EQ(flags.status, 0) << flags.err;
  std::vector<std::string> args = {"-x", "c", "-", "-o", folder.Path("lastgame")};
  if (const std::string sanitizers = ZOETRIANS_C_FLAGS; !sanitizers.empty()) args.push_back(sanitizers);
  std::string word;
  for (char c : flags.out + " ") {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) args.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  args.push_back("-Wl,-rpath," + kLib.string());
  const std::string program =
      "#include <stdio.h>\n#include <zoengine.h>\n"
      "int main(void) { char name[256]; int r = ZoetriansLastGame(name, sizeof name);\n"
      "  printf(\"%d %s\\n\", r, r == ZOETRIANS_OK ? name : \"\"); return r; }\n";
  const testsupport::ProgramRun compiled = testsupport::RunProgramFile(cc, args, program);
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  StartEngine();
  const testsupport::ProgramRun run = testsupport::RunProgramFile(folder.Path("lastgame"), {}, "", environment);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "0 " + gameName + "\n");
}

}  // namespace

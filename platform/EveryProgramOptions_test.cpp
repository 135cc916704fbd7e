// Every program answers --help, -h and --version the same way: its usage
// (the very text its library keeps) or the one version line, on standard
// output, nothing on standard error, status 0, and nothing else done (no
// connection tried, no window opened, no file read).
#include <gtest/gtest.h>

#include "agentfile/Unspindler.h"
#include "archive/VeskSyntaxTool.h"
#include "catalogue/CatalogueMessages.h"
#include "console/ConsoleTexts.h"
#include "enginesim/SimTexts.h"
#include "genome/Dnacomp.h"
#include "lsp/LspTexts.h"
#include "relay/RelayTexts.h"
#include "platform/StandardOptions.h"
#include "platform/TextMode.h"
#include "script/VeskCheck.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Programs.h"

namespace platform {
namespace {

TEST(EveryProgramTest, HelpAndVersionOnStandardOutputWithStatusZero) {
  const struct {
    const char* program;
    std::string usage;
    bool onWindows = true;  // built for Windows too
    bool text = false;      // writes in the system's text mode (CR LF on Windows)
  } programs[] = {
      {"VESK", console::kVeskUsage, true, true},
      // The window program: its own text, before any display is opened.
      // Linux's alone (no Qt is packaged for MinGW).
      {"VESKDebugger", "usage: VESKDebugger", false},
      {"unspindler", agentfile::UnspindlerUsageText()},
      {"catalogue-check", std::string(catalogue::kCatalogueCheckUsage) + "\n"},
      {"dnacomp", genome::DnacompUsageText()},
      {"veskcheck", script::kVeskCheckUsageText},
      {"vesk-syntax", archive::kVeskSyntaxUsageText},
      {"vesk-lsp", lsp::texts::kUsage},
      {"enginesim", enginesim::texts::kServerUsage},
      // Not in the Windows build yet.
      {"zoetrians-relay", relay::texts::kUsage, false},
  };
  // No display: a program that tried to open a window would fail.
  const std::vector<std::string> environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
  for (const auto& p : programs) {
    if (testsupport::kOnWindows && !p.onWindows) continue;
    for (const char* option : {"--help", "-h", "--version"}) {
      SCOPED_TRACE(std::string(p.program) + " " + option);
      const testsupport::ProgramRun run = testsupport::RunProgram(p.program, {option}, "", environment);
      ASSERT_TRUE(run.ended) << run.err;
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      auto written = [&p](const std::string& text) { return p.text ? InTextMode(text) : text; };
      if (std::string(option) == "--version") {
        EXPECT_EQ(run.out, written(std::string(p.program) + " " + ProgramVersion() + "\n"));
      } else if (std::string(p.program) == "VESKDebugger") {
        EXPECT_TRUE(run.out.starts_with(p.usage)) << run.out;
      } else {
        EXPECT_EQ(run.out, written(p.usage));
      }
    }
  }
}

// The programs whose own options include --help take it after other options
// too, with the same answer.
TEST(EveryProgramTest, HelpAfterOtherOptionsWhereTheProgramKnowsIt) {
  const struct {
    const char* program;
    std::vector<std::string> args;
    std::string usage;
  } cases[] = {
      {"vesk-lsp", {"--stdio", "--help"}, lsp::texts::kUsage},
      {"veskcheck", {"--color=never", "-h"}, script::kVeskCheckUsageText},
      {"enginesim", {"--game", "Never Started", "--help"}, enginesim::texts::kServerUsage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const testsupport::ProgramRun run = testsupport::RunProgram(c.program, c.args);
    ASSERT_TRUE(run.ended) << run.err;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.usage);
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
}  // namespace platform

// VESKDebugger: the window program. Unlike the console programs it has no
// Run<Program>(args, in, out, err): the application object owns the Qt
// application and its event loop, and reports to the user in message boxes.
// --help, -h and --version are answered as every program answers them,
// before any window or display is opened.
#include <iostream>
#include <string>
#include <vector>

#include "debugger/CVESKDebuggerApp.h"
#include "platform/StandardOptions.h"

namespace {

constexpr char kUsage[] =
    "usage: VESKDebugger [Qt options, such as -platform NAME]\n"
    "Debugs the running engine of the game that ran last: the agent tree, watch\n"
    "windows, the engine's debug trace, and pause, play, step and drive.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const auto answered = platform::AnswerStandardOption(args, "VESKDebugger", kUsage, std::cout)) {
    return *answered;
  }
  debugger::CVESKDebuggerApp app(argc, argv);
  if (!app.InitInstance()) return 1;
  return app.exec();
}

// VESKDebugger: the window program. Unlike the console programs it has no
// Run<Program>(args, in, out, err): the application object owns the Qt
// application and its event loop, and reports to the user in message boxes.
// --help, -h and --version are answered as every program answers them,
// before any window or display is opened.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "debugger/CVESKDebuggerApp.h"
#include "engine/EngineOption.h"
#include "platform/SharedObject.h"
#include "platform/StandardOptions.h"

namespace {

constexpr char kUsage[] =
    "usage: VESKDebugger [--engine HOST:PORT] [Qt options, such as -platform NAME]\n"
    "Debugs the running engine of the game that ran last: the agent tree, watch\n"
    "windows, the engine's debug trace, and pause, play, step and drive.\n"
    "  --engine HOST:PORT  the engine behind the relay there (as ZOETRIANS_ENGINE)\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const auto answered = platform::AnswerStandardOption(args, "VESKDebugger", kUsage, std::cout)) {
    return *answered;
  }
  // --engine HOST:PORT: the engine behind that relay.
  std::vector<std::string> engineArgs = args;
  if (std::string error; !engine::TakeEngineOption(engineArgs, error)) {
    std::fprintf(stderr, "VESKDebugger: %s\n", error.c_str());
    return 1;
  }
  // A write beyond the file size limit fails with a message, not a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  // No engine can be reached through a folder that cannot be used; the
  // windows say only that the connection failed, so the reason goes here.
  if (const std::string problem = platform::ObjectFolderProblem(); !problem.empty())
    std::cerr << "VESKDebugger: " << problem << std::endl;
  debugger::CVESKDebuggerApp app(argc, argv);
  if (!app.InitInstance()) return 1;
  return app.exec();
}

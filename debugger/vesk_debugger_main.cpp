// VESKDebugger: the window program. Unlike the console programs it has no
// Run<Program>(args, in, out, err): the application object owns the Qt
// application and its event loop, and reports to the user in message boxes.
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/CVESKDebuggerApp.h"
#include "engine/EngineOption.h"

int main(int argc, char** argv) {
  // --engine HOST:PORT: the engine behind that relay.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::string error; !engine::TakeEngineOption(args, error)) {
    std::fprintf(stderr, "VESKDebugger: %s\n", error.c_str());
    return 1;
  }
  debugger::CVESKDebuggerApp app(argc, argv);
  if (!app.InitInstance()) return 1;
  return app.exec();
}

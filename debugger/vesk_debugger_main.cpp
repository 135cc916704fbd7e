// VESKDebugger: the window program. Unlike the console programs it has no
// Run<Program>(args, in, out, err): the application object owns the Qt
// application and its event loop, and reports to the user in message boxes.
#include "debugger/CVESKDebuggerApp.h"

int main(int argc, char** argv) {
  debugger::CVESKDebuggerApp app(argc, argv);
  if (!app.InitInstance()) return 1;
  return app.exec();
}

/*
 * Creates the debugger application, initialises it, then runs its event loop.
 */
#include "debugger/CVESKDebuggerApp.h"

int main(int argc, char** argv) {
  debugger::CVESKDebuggerApp app(argc, argv);
  if (!app.InitInstance()) return 1;
  return app.exec();
}

// VESKDebugger: the window program. Unlike the console programs it has no
// Run<Program>(args, in, out, err): the application object owns the Qt
// application and its event loop, and reports to the user in message boxes.
#include <csignal>
#include <iostream>

#include "debugger/CVESKDebuggerApp.h"
#include "platform/SharedObject.h"

int main(int argc, char** argv) {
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

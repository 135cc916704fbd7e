#include "debugger/CVESKDebuggerApp.h"

namespace debugger {

CVESKDebuggerApp::CVESKDebuggerApp(int& argc, char** argv) : QApplication(argc, argv) {}

}  // namespace debugger

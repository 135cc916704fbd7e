#include "debugger/CVESKDebuggerApp.h"

int main(int argc, char** argv) {
  debugger::CVESKDebuggerApp app(argc, argv);
  return 0;
}

// VESK: a command line to the running Zoetrians engine.
#include "console/ScriptConsole.h"

int main() { return console::RunScriptConsole(); }

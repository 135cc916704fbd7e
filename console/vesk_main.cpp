// VESK: a command line to the running Zoetrians engine. See
// console/ScriptConsole.h.
#include "console/ConsoleTexts.h"
#include "console/ScriptConsole.h"
#include "platform/ProgramMain.h"

int main(int argc, char** argv) {
  return platform::RunProgramMain(argc, argv, "VESK", console::kVeskConnectionFailed, console::kVeskUsage,
                                  console::RunVesk);
}

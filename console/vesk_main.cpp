// VESK: a command line to the running Zoetrians engine. See
// console/ScriptConsole.h.
#include "console/ConsoleTexts.h"
#include "console/ScriptConsole.h"
#include "platform/ProgramMain.h"

// The console's lines are text: on Windows what it prints reaches a file or
// pipe with CR LF line ends, as on the console itself, and lines typed or
// piped in with CR LF come in without the CR.
int main(int argc, char** argv) {
  return platform::RunProgramMain(argc, argv, "VESK", console::kVeskConnectionFailed, console::kVeskUsage,
                                  console::RunVesk, platform::StreamMode::kText);
}

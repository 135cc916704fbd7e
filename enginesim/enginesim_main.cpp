// enginesim: the sample engine. Serves one game's request channel with the
// simulated world until SIGINT, SIGTERM or SIGHUP. See enginesim/EngineServer.h.
#include "enginesim/EngineServer.h"
#include "enginesim/SimTexts.h"
#include "platform/ProgramMain.h"

int main(int argc, char** argv) {
  return platform::RunProgramMain(argc, argv, enginesim::texts::kProgramName, enginesim::kEnginesimFailed,
                                  enginesim::texts::kServerUsage, enginesim::RunEnginesim);
}

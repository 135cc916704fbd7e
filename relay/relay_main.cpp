// zoetrians-relay: serves a local engine to tools elsewhere over TCP. See
// relay/RelayProgram.h.
#include "platform/ProgramMain.h"
#include "relay/RelayProgram.h"
#include "relay/RelayTexts.h"

int main(int argc, char** argv) {
  return platform::RunProgramMain(argc, argv, relay::texts::kProgram, relay::kRelayFailed, relay::texts::kUsage,
                                  relay::RunRelay);
}

// UNSPINDLER: decompiles a compiled agent file into its PRAY source script,
// the files it holds and its scripts.
#include "agentfile/Unspindler.h"
#include "platform/ProgramMain.h"

int main(int argc, char** argv) {
  return platform::RunProgramMain(argc, argv, "unspindler", agentfile::kExitFailed,
                                  agentfile::UnspindlerUsageText(), agentfile::RunUnspindler);
}

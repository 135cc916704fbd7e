// dnacomp: compares two genome files and reports the genes that only one
// has and the genes that differ. See genome/Dnacomp.h.
#include "genome/Dnacomp.h"
#include "platform/ProgramMain.h"

int main(int argc, char** argv) {
  return platform::RunProgramMain(argc, argv, "dnacomp", genome::kExitTrouble, genome::DnacompUsageText(),
                                  genome::RunDnacomp);
}

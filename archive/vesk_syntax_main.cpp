// vesk-syntax: builds, dumps and searches syntax description files.
#include "archive/VeskSyntaxTool.h"
#include "platform/ProgramMain.h"

int main(int argc, char** argv) {
  return platform::RunProgramMain(argc, argv, "vesk-syntax", archive::kVeskSyntaxFailed,
                                  archive::kVeskSyntaxUsageText, archive::RunVeskSyntax);
}

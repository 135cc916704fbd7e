// veskcheck: checks VESK script files against a syntax description.
#include "platform/ProgramMain.h"
#include "script/VeskCheck.h"

int main(int argc, char** argv) {
  return platform::RunProgramMain(argc, argv, "veskcheck", script::kVeskCheckUsage,
                                  script::kVeskCheckUsageText, script::RunVeskCheck);
}

// catalogue-check: checks and merges the catalogues of one language and
// lists their tags. See catalogue/CatalogueCheck.h.
#include "catalogue/CatalogueCheck.h"
#include "catalogue/CatalogueMessages.h"
#include "platform/ProgramMain.h"

int main(int argc, char** argv) {
  return platform::RunProgramMain(argc, argv, "catalogue-check", catalogue::kCatalogueCheckFailed,
                                  catalogue::kCatalogueCheckUsage, catalogue::RunCatalogueCheck);
}

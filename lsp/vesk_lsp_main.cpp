// vesk-lsp: the VESK language server, on standard input and output.
#include <unistd.h>

#include "lsp/LspTexts.h"
#include "lsp/VeskLsp.h"
#include "platform/ProgramMain.h"

int main(int argc, char** argv) {
  // The server reads and writes the two descriptors itself, without the
  // streams' buffers in between.
  return platform::RunProgramMain(
      argc, argv, "vesk-lsp", lsp::kExitUnexpected, lsp::texts::kUsage,
      [](const std::vector<std::string>& args, std::istream&, std::ostream&, std::ostream& err) {
        return lsp::RunVeskLsp(args, STDIN_FILENO, STDOUT_FILENO, err);
      });
}

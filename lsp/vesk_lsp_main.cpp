// vesk-lsp: the VESK language server, on standard input and output.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "lsp/VeskLsp.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return lsp::RunVeskLsp(args, STDIN_FILENO, STDOUT_FILENO, std::cerr);
}

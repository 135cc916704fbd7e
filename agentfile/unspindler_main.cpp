// UNSPINDLER: decompiles a compiled agent file into its PRAY source script,
// the files it holds and its scripts.

#include <iostream>
#include <string>
#include <vector>

#include "agentfile/Unspindler.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return agentfile::RunUnspindler(arguments, std::cout);
}

// dnacomp: compares two genome files and reports the genes that only one
// has and the genes that differ. See genome/Dnacomp.h.

#include <iostream>
#include <string_view>
#include <vector>

#include "genome/Dnacomp.h"

int main(int argc, char** argv) {
  // Error lines go out unbuffered and only after the report written so far.
  std::cerr.tie(&std::cout);
  std::cerr.setf(std::ios::unitbuf);
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return genome::RunDnacomp(args, std::cout, std::cerr);
}

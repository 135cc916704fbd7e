// vesk-syntax: builds, dumps and searches syntax description files.
#include <iostream>
#include <string>
#include <vector>

#include "archive/VeskSyntaxTool.h"

int main(int argc, char** argv) {
  return archive::RunVeskSyntax(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

// veskcheck: checks VESK script files against a syntax description.
#include <iostream>
#include <string>
#include <vector>

#include "script/VeskCheck.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return script::RunVeskCheck(args, std::cin, std::cout, std::cerr);
}

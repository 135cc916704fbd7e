#include "platform/ProgramMain.h"

#include <exception>
#include <iostream>
#include <optional>

#include "platform/StandardOptions.h"

namespace platform {

int RunProgramMain(int argc, char** argv, const char* name, int failureStatus, std::string_view usage,
                   ProgramFunction program) {
  std::cerr.tie(&std::cout);
  std::cerr.setf(std::ios::unitbuf);
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const std::optional<int> answered = AnswerStandardOption(args, name, usage, std::cout))
      return *answered;
    return program(args, std::cin, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << name << ": " << error.what() << '\n' << std::flush;
  } catch (...) {
    std::cerr << name << ": unexpected failure\n" << std::flush;
  }
  return failureStatus;
}

}  // namespace platform

#include "platform/ProgramMain.h"

#include <exception>
#include <iostream>

#include "platform/StandardStreams.h"

namespace platform {

int RunProgramMain(int argc, char** argv, const char* name, int failureStatus, ProgramFunction program) {
  UseBinaryStandardStreams();
  std::cerr.tie(&std::cout);
  std::cerr.setf(std::ios::unitbuf);
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return program(args, std::cin, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << name << ": " << error.what() << '\n' << std::flush;
  } catch (...) {
    std::cerr << name << ": unexpected failure\n" << std::flush;
  }
  return failureStatus;
}

}  // namespace platform

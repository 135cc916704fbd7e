/*
 * Runs a program function on string streams made from the given input and packs its status and
 * captured output into a ProgramRun.
 */
#include "testsupport/InProcessProgram.h"

#include <sstream>

namespace testsupport {

ProgramRun RunInProcess(platform::ProgramFunction program, const std::vector<std::string>& arguments,
                        const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  ProgramRun run;
  run.status = program(arguments, in, out, err);
  run.ended = true;
  run.out = out.str();
  run.err = err.str();
  return run;
}

}  // namespace testsupport

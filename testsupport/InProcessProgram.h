#pragma once

#include <string>
#include <vector>

#include "platform/ProgramMain.h"
#include "testsupport/ChildProcess.h"

namespace testsupport {

// Runs a program's library function (platform/ProgramMain.h) in this
// process, as its `main` would but on string streams: `arguments` without
// the program's name, `input` as its whole standard input. Returns its
// status and everything it wrote, in the shape RunProgram gives (`ended` is
// always true; an exception that escapes `program` goes on to the test).
ProgramRun RunInProcess(platform::ProgramFunction program, const std::vector<std::string>& arguments,
                        const std::string& input = "");

}  // namespace testsupport

#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/StandardStreams.h"

namespace platform {

// The one shape of a console program. Its library offers the whole program
// as a function of this type: `args` are the command-line arguments after
// the program's name, `in` its standard input, `out` its standard output,
// `err` its standard error; it returns the exit status. Tests call it with
// string streams; the program's `main` hands it to RunProgramMain.
using ProgramFunction = int (*)(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                                std::ostream& err);

// The body of every console program's `main`: answers --help, -h and
// --version given first (StandardOptions.h, with `usage` and `name`) on
// standard output; otherwise calls `program` with the arguments after
// argv[0] and std::cin, std::cout and std::cerr, and returns its status.
// The standard streams are readied first (PrepareStandardStreams, in
// `streamMode`).
// Standard error stays unbuffered and flushes standard
// output before it writes, so the two interleave in the order written.
//
// An exception that escapes `program` (running out of memory, say) does not
// abort the process: "<name>: " and its message go to standard error as one
// line, and `failureStatus`, the status the program documents for a
// failure, is returned.
//
// Output that is lost is never lost in silence: when a write to standard
// output or standard error failed at any time (a full disk, /dev/full, a
// closed descriptor), or their final flush fails, "<name>: cannot write the
// output: <the system's reason>" goes to standard error and `failureStatus`
// is returned, whatever the program returned. SIGXFSZ is ignored, so a write
// beyond the file size limit fails (EFBIG) like any other instead of ending
// the program with its temporary files left behind.
int RunProgramMain(int argc, char** argv, const char* name, int failureStatus, std::string_view usage,
                   ProgramFunction program, StreamMode streamMode = StreamMode::kBytes);

}  // namespace platform

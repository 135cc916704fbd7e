#pragma once

namespace platform {

// Readies a console program's output before it writes: the standard
// streams carry bytes unchanged, so that a program writes the same bytes on
// every system (on Windows they leave text mode: no CR LF translation, no
// Ctrl-Z end of input), and a write beyond the file size limit fails with
// EFBIG instead of ending the program before it can say so and clean up
// (POSIX's SIGXFSZ; Windows has no such signal).
void PrepareStandardStreams();

}  // namespace platform

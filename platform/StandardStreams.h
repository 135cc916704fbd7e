#pragma once

namespace platform {

// How a console program's standard streams carry its lines.
enum class StreamMode {
  // Bytes unchanged, so that a program writes the same bytes on every
  // system (on Windows the streams leave text mode: no CR LF translation, no
  // Ctrl-Z end of input).
  kBytes,
  // The system's text mode: on Windows every line feed written reaches the
  // console, file or pipe as CR LF, and a CR LF read comes in as a line
  // feed; elsewhere the same as kBytes.
  kText,
};

// Readies a console program's output before it writes: the standard
// streams in `mode`, and a write beyond the file size limit fails with
// EFBIG instead of ending the program before it can say so and clean up
// (POSIX's SIGXFSZ; Windows has no such signal).
void PrepareStandardStreams(StreamMode mode = StreamMode::kBytes);

}  // namespace platform

#pragma once

namespace platform {

// Makes standard input, output and error carry bytes as they are, so that a
// program writes the same bytes on every system: on Windows they are
// switched out of text mode (no CR LF translation, no Ctrl-Z end of input);
// elsewhere they already are.
void UseBinaryStandardStreams();

}  // namespace platform

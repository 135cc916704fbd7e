#pragma once

#include <ostream>
#include <string>
#include <vector>

// The vesk-lsp program: a VESK language server on two file descriptors.
//
//   vesk-lsp [--syntax FILE] [--stdio]
//
// `--stdio` (which many clients pass) changes nothing: the server always
// speaks on standard input and output.
namespace lsp {

// Exit statuses.
constexpr int kExitAfterShutdown = 0;  // "exit" after "shutdown"
constexpr int kExitUnexpected = 1;     // "exit" without "shutdown", end of input, or a write failed
constexpr int kExitUsage = 2;          // a bad command line

// Runs the server with `args` (without the program name), reading the
// client's messages from descriptor `in` and writing to `out` until "exit"
// or the end of input; usage errors go to `err`. Returns the exit status.
int RunVeskLsp(const std::vector<std::string>& args, int in, int out, std::ostream& err);

}  // namespace lsp

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace console {

// What VESK's command line asks for (the console itself takes no arguments;
// these are additions for scripts and for more than one game).
struct ConsoleOptions {
  std::optional<std::string> game;     // --game NAME: this game instead of the one that ran last
  std::optional<std::string> command;  // -c TEXT: run this one request and end
};

// Parses `args` (without the program name): "--game NAME" or "--game=NAME",
// "-c TEXT", each at most once. False, with the reason in `error`, for
// anything else.
bool ParseConsoleOptions(const std::vector<std::string>& args, ConsoleOptions& options, std::string& error);

}  // namespace console

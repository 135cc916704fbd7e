/*
 * Turns VESK's arguments into ConsoleOptions, stopping with a message at the first bad one.
 */
#include "console/ConsoleOptions.h"

namespace console {

bool ParseConsoleOptions(const std::vector<std::string>& args, ConsoleOptions& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::optional<std::string>* target = nullptr;
    std::string value;
    if (arg == "--game" || arg == "-c") {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      target = arg == "--game" ? &options.game : &options.command;
      // The value is taken as is, even when it looks like an option, so "-c --game" sets the
      // command.
      value = args[++i];
    } else if (arg.starts_with("--game=")) {
      target = &options.game;
      value = arg.substr(7);
    } else {
      error = "unknown argument '" + arg + "'";
      return false;
    }
    // Duplicates are found through the target, so "--game a --game=b" fails too.
    if (target->has_value()) {
      error = (target == &options.game ? std::string("--game") : std::string("-c")) + " given twice";
      return false;
    }
    // Only the game name must be non-empty. An empty -c text is kept.
    if (target == &options.game && value.empty()) {
      error = "--game needs a non-empty name";
      return false;
    }
    *target = value;
  }
  return true;
}

}  // namespace console

/*
 * Strips each --engine option from a program's arguments, checks its value as HOST:PORT and stores
 * it in ZOETRIANS_ENGINE, where RelayAddress later reads it.
 */
#include "engine/EngineOption.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/EnvironmentVariable.h"
#include "platform/TcpSocket.h"

namespace engine {

bool TakeEngineOption(std::vector<std::string>& args, std::string& error) {
  static constexpr std::string_view kOption = "--engine";
  for (size_t i = 0; i < args.size(); ++i) {
    std::string value;
    size_t taken = 1;
    // Only the exact word "--engine" takes the next argument; "--engineX" matches neither branch
    // and stays.
    if (args[i] == kOption) {
      if (i + 1 == args.size()) {
        error = "--engine needs HOST:PORT, the address of a zoetrians-relay";
        return false;
      }
      value = args[i + 1];
      taken = 2;
    } else if (args[i].starts_with("--engine=")) {
      // Skipping the option plus one character drops "--engine=" and keeps what follows.
      value = args[i].substr(kOption.size() + 1);
    } else {
      continue;
    }
    std::string host;
    uint16_t port = 0;
    // The value is checked before anything is erased, so on failure `args` is left as it was.
    if (!platform::ParseHostPort(value, host, port)) {
      error = "--engine " + value + ": not HOST:PORT, the address of a zoetrians-relay";
      return false;
    }
    platform::SetEnvironmentValue(kEngineVariable, value);
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i + taken));
    // Wrapping `i` below zero is undone by the loop's ++i, so the argument now at `i` is looked at
    // next; a later --engine overwrites the variable.
    --i;
  }
  return true;
}

}  // namespace engine

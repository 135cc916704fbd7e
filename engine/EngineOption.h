#pragma once

#include <string>
#include <vector>

namespace engine {

// The environment variable that chooses a relay: "HOST:PORT".
inline constexpr char kEngineVariable[] = "ZOETRIANS_ENGINE";

// The programs' option for the same: takes "--engine HOST:PORT" (or
// "--engine=HOST:PORT") out of `args` and sets ZOETRIANS_ENGINE to it, so
// that every transport made afterwards, in this process and its library,
// goes to that relay. False with a message in `error` when the option has
// no value or the value is not HOST:PORT. Call it before any thread starts.
bool TakeEngineOption(std::vector<std::string>& args, std::string& error);

}  // namespace engine

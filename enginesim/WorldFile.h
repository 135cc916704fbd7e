#pragma once

#include <string>
#include <string_view>

#include "enginesim/World.h"

namespace enginesim {

// Reads a world description (format in README.md) into `world`, which should
// be freshly constructed. `name` names the text in error messages. Returns
// false and sets `error` to "NAME:LINE: what is wrong" on the first fault;
// `world` is then unspecified.
bool ParseWorld(std::string_view text, const std::string& name, World& world, std::string& error);

}  // namespace enginesim

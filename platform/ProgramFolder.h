#pragma once

#include <string>

namespace platform {

// The full path of the running program file with its file name removed and
// no trailing '/' ("/opt/zoetrians/bin"). Empty when the path cannot be
// obtained.
std::string ProgramFolder();

}  // namespace platform

#pragma once

#include <string>

namespace platform {

// The separator of folders in the paths the programs write and join where
// a rule puts one: '\\' on Windows, '/' elsewhere.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

// The full path of the running program file with its file name removed and
// no trailing '/' ("/opt/zoetrians/bin"). Empty when the path cannot be
// obtained.
std::string ProgramFolder();

}  // namespace platform

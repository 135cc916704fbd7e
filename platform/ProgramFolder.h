#pragma once

#include <string>
#include <string_view>

namespace platform {

// The separator of folders in the paths the programs write and join where
// a rule puts one: '\\' on Windows, '/' elsewhere.
// Every character that the system itself takes as a folder separator in
// a path it opens ('\\' and '/' on Windows), and whether a colon there
// ends a drive's name ("D:" is a folder, "D:x" a name on it), and whether
// the system drops a name's trailing dots and blanks when it opens a path.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
inline constexpr std::string_view kSystemSeparators = "\\/";
inline constexpr bool kColonEndsDrive = true;
inline constexpr bool kTrailingDotsDropped = true;
#else
inline constexpr char kFolderSeparator = '/';
inline constexpr std::string_view kSystemSeparators = "/";
inline constexpr bool kColonEndsDrive = false;
inline constexpr bool kTrailingDotsDropped = false;
#endif

// The full path of the running program file with its file name removed and
// no trailing '/' ("/opt/zoetrians/bin"). Empty when the path cannot be
// obtained.
std::string ProgramFolder();

}  // namespace platform

#pragma once

#include <string>

// Where a test finds what the build made.
namespace testsupport {

// True in the Windows build, for the tests that skip there what Windows
// does otherwise (and say why).
#ifdef _WIN32
inline constexpr bool kOnWindows = true;
#else
inline constexpr bool kOnWindows = false;
#endif

// The folder that holds the built programs: $ZOETRIANS_BIN when set and not
// empty, else the build's own bin/ folder.
std::string ProgramDirectory();

// The full path of the built program `name`.
std::string ProgramPath(const std::string& name);

// The full path of the program `name` found in a folder of $PATH (the
// system's tools), or "" when no folder holds it.
std::string FindOnPath(const std::string& name);

// The sample game's folder, its "Main Directory" without the trailing '/':
// $ZOETRIANS_GAME_DIR when set and not empty, else the build's game/ folder.
std::string SampleGameFolder();

// The sample game's syntax file, built from enginesim's syntax table.
std::string SampleSyntaxPath();

}  // namespace testsupport

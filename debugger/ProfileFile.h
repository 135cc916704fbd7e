#pragma once

// Writing the engine's profile CSV ("dbg: prof") where the user can open it.

#include <string>

namespace debugger {

struct ProfileFileResult {
  bool written = false;
  std::string path;       // the file written, or the last one tried
  bool fallback = false;  // written to the fallback folder, not the program's
  std::string error;      // when not written: a message naming the paths and reasons
};

// ${XDG_DATA_HOME:-$HOME/.local/share}/zoetrians; empty when neither
// variable is set.
std::string ProfileFallbackFolder();

// Writes `csv` with each line feed as CR LF to "<programFolder>/Agent Profile
// Data.csv", replacing an earlier file. When that cannot be written (an
// installed program's read-only folder), writes it to `fallbackFolder`
// instead, creating the folder.
ProfileFileResult WriteProfileFile(const std::string& csv, const std::string& programFolder,
                                   const std::string& fallbackFolder);

}  // namespace debugger

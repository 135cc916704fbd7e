#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace agentfile {

// Exit codes of UNSPINDLER.
inline constexpr int kExitDone = 0;            // the walk reached the end of the file
inline constexpr int kExitUsage = 1;           // wrong number of arguments
inline constexpr int kExitBadAgentFile = 2;    // cannot be opened, or not a PRAY file
inline constexpr int kExitScriptFailed = 3;    // the PRAY script cannot be created or written

// Decompiles the agent file named by `arguments` (agent file, then the
// optional output directory and script file; the program name not included):
// prints the banner, the paths in use and one line per block to `console`,
// writes the PRAY script, the extracted files and the ".cos" script files.
// Returns one of the exit codes above.
int RunUnspindler(const std::vector<std::string>& arguments, std::ostream& console);

// The date this program was built, as "Sep  8 2004".
std::string BuildDate();

}  // namespace agentfile

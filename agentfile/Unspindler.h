#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace agentfile {

// Exit codes of UNSPINDLER.
inline constexpr int kExitDone = 0;          // the walk reached the end of the file
inline constexpr int kExitUsage = 1;         // wrong number of arguments
inline constexpr int kExitBadAgentFile = 2;  // cannot be opened, or not a PRAY file
inline constexpr int kExitScriptFailed = 3;  // the PRAY script cannot be created or written
inline constexpr int kExitFailed = 4;        // a failure escaped the run (platform/ProgramMain.h)

// Decompiles the agent file named by `arguments` (agent file, then the
// optional output directory and script file; the program name not included):
// prints the banner, the paths in use and one line per block to `out`,
// writes the PRAY script, the extracted files and the ".cos" script files.
// Every message is a line of `out`: nothing goes to `err`, and standard
// input is not read. Returns one of the exit codes above.
int RunUnspindler(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                  std::ostream& err);

// What --help shows: the banner, an empty line and the usage lines, as a
// wrong number of arguments prints them.
std::string UnspindlerUsageText();

// The date this program was built, as "Sep  8 2004".
std::string BuildDate();

}  // namespace agentfile

/*
 * Answers --help, -h and --version when one of them is the first argument, writing to the given
 * stream, and reports the version fixed by the build.
 */
#include "platform/StandardOptions.h"

#include <ostream>

#include "platform/BuildVersion.h"

namespace platform {

std::optional<int> AnswerStandardOption(const std::vector<std::string>& args, std::string_view name,
                                        std::string_view usage, std::ostream& out) {
  if (args.empty()) return std::nullopt;
  const std::string& option = args.front();
  if (option == "--help" || option == "-h") {
    out << usage;
    // An empty usage still gets a line end.
    if (usage.empty() || usage.back() != '\n') out << '\n';
  } else if (option == "--version") {
    out << name << ' ' << ProgramVersion() << '\n';
  } else {
    return std::nullopt;
  }
  out << std::flush;
  return 0;
}

const char* ProgramVersion() { return kBuildVersion; }

}  // namespace platform

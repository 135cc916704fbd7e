#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The options every program answers the same way, before its own argument
// handling: "--help" or "-h" writes `usage` (the program's usage text, a
// line end added when it has none) to `out`; "--version" writes the line
// "<name> <ProgramVersion()>". Either only as the first argument, so that a
// file or a value that happens to be spelled so is still read as one where
// it stands later. Returns the exit status (0) when one was answered, else
// nothing, and the program goes on with its arguments as given.
std::optional<int> AnswerStandardOption(const std::vector<std::string>& args, std::string_view name,
                                        std::string_view usage, std::ostream& out);

// The version of the tools, one for every program, set by the build.
const char* ProgramVersion();

}  // namespace platform

#pragma once

#include <string>

namespace platform {

// Sets the environment variable `name` of this process (and of the programs
// it starts afterwards) to `value`, replacing any value it had.
void SetEnvironmentValue(const std::string& name, const std::string& value);

}  // namespace platform

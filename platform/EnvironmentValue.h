#pragma once

#include <string>

namespace platform {

// Sets the environment variable `name` to `value` for this process and the
// processes it starts, replacing any value it had.
void SetEnvironmentValue(const std::string& name, const std::string& value);

}  // namespace platform

/*
 * Sets the variable through setenv; the third argument 1 replaces any value it already has.
 */
#include <cstdlib>

#include "platform/EnvironmentVariable.h"

namespace platform {

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace platform

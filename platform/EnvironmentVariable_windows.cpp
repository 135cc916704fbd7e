#include <cstdlib>

#include "platform/EnvironmentVariable.h"

namespace platform {

// The C run-time's copy, which getenv reads; it passes the change on to the
// system's, which programs started later inherit.
void SetEnvironmentValue(const std::string& name, const std::string& value) {
  ::_putenv_s(name.c_str(), value.c_str());
}

}  // namespace platform

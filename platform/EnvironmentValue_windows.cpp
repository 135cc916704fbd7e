#include <cstdlib>

#include "platform/EnvironmentValue.h"

namespace platform {

// The C run-time's copy of the environment, which getenv reads and child
// processes receive.
void SetEnvironmentValue(const std::string& name, const std::string& value) {
  _putenv_s(name.c_str(), value.c_str());
}

}  // namespace platform

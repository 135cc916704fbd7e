#include "engine/EngineProcess.h"

namespace engine {

pid_t StartEngineProcess(const std::string& /*gameName*/, uint32_t /*capacity*/,
                         const EngineHost::Handler& /*handler*/) {
  return -1;
}

void StopEngineProcess(pid_t /*child*/) {}

}  // namespace engine

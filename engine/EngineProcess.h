#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "engine/EngineHost.h"

namespace engine {

// Forks a child process that creates the channel of `gameName` with
// `capacity` data bytes and answers every request with `handler` until it is
// killed. Returns the child's id once its objects exist, or -1 when it could
// not start (the child is then reaped). The child is killed when the calling
// thread ends. For tests and benchmarks that need an engine they can kill;
// call it while the process runs no other threads.
// Windows cannot fork: there it starts nothing and returns -1.
pid_t StartEngineProcess(const std::string& gameName, uint32_t capacity, const EngineHost::Handler& handler);

// Kills the engine `child` that StartEngineProcess started and reaps it;
// its objects stay, as a crashed engine leaves them.
void StopEngineProcess(pid_t child);

}  // namespace engine

#include "engine/EngineProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace engine {

pid_t StartEngineProcess(const std::string& gameName, uint32_t capacity, const EngineHost::Handler& handler) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    // The engine ends with the process that started it, even when that one
    // crashes, so that it never holds a test runner's output open.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(4);
    ::close(ready[0]);
    EngineHost host;
    std::string error;
    if (!host.Create(gameName, capacity, error)) ::_exit(2);
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
    ::close(ready[1]);
    for (;;) host.ServeOne(handler, std::chrono::milliseconds(1000));
  }
  ::close(ready[1]);
  char byte = 0;
  const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (started) return child;
  if (child > 0) ::waitpid(child, nullptr, 0);
  return -1;
}

void StopEngineProcess(pid_t child) {
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

}  // namespace engine

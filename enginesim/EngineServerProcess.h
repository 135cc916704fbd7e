#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"

namespace enginesim {

// The sample engine program run for one game, with its own registry
// folder. Stopping it (SIGTERM) removes the game's channel objects.
class EngineServerProcess {
 public:
  // Starts `enginesim --game gameName --register` plus `arguments`, with
  // ZOETRIANS_REGISTRY set to `registryFolder`, and waits until it reports
  // that it serves. False with a message in `error` otherwise.
  bool Start(const std::string& gameName, const std::string& registryFolder,
             const std::vector<std::string>& arguments, std::string& error);
  // Stops the engine with SIGTERM and returns how it ended.
  testsupport::ChildProcess::Ending Stop();
  // Kills the engine with SIGKILL, as a crash would end it: its objects
  // stay behind.
  testsupport::ChildProcess::Ending Kill();

  pid_t pid() const { return process_.pid(); }

 private:
  testsupport::ChildProcess process_;
};

}  // namespace enginesim

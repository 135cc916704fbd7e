#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"

namespace relay {

// The built zoetrians-relay run for tests and benchmarks: for one game, on
// loopback, with the registry folder `registryFolder`. Its log goes to this
// process's standard error.
class RelayProcess {
 public:
  // Starts it on 127.0.0.1:`port` (0: a free port is found first) and waits
  // until it reports that it serves. False with a message in `error`.
  bool Start(const std::string& gameName, const std::string& registryFolder, uint16_t port,
             std::string& error);
  // Kills it (SIGKILL), as a crash would.
  testsupport::ChildProcess::Ending Kill();
  // Stops it with SIGTERM, which removes its token file.
  testsupport::ChildProcess::Ending Stop();

  uint16_t port() const { return port_; }
  // "127.0.0.1:PORT", for ZOETRIANS_ENGINE.
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // The token it wrote, read from its file.
  std::string Token() const;
  // ZOETRIANS_ENGINE and ZOETRIANS_ENGINE_TOKEN for a client's environment.
  std::vector<std::string> ClientEnvironment() const;

 private:
  testsupport::ChildProcess process_;
  uint16_t port_ = 0;
  std::string tokenPath_;
};

// A port no one listens on right now, for a relay that must come back on
// the same one.
uint16_t FreePort();

}  // namespace relay

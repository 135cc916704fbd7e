/*
 * Runs the built relay program as a child process on loopback for tests and keeps what it reports.
 * Start must come first: it picks the port, launches the child with the registry folder in its
 * environment, and takes the token file path from the child's first output line. Token and
 * ClientEnvironment then read that file each time they are called, so they see whatever the child
 * last wrote there. Kill and Stop signal the child and wait up to ten seconds for it to end.
 */
#include "relay/RelayProcess.h"

#include <signal.h>

#include <chrono>
#include <fstream>

#include "engine/EngineOption.h"
#include "engine/RelayToken.h"
#include "platform/TcpSocket.h"
#include "testsupport/Programs.h"

namespace relay {

namespace {

constexpr char kServingText[] = "; token in ";
constexpr std::chrono::seconds kLimit{10};

}  // namespace

// Port 0 lets the system pick a port; the listener closes when it goes out of scope, which frees
// the port again. Gives 0 when listening fails.
uint16_t FreePort() {
  platform::TcpListener listener;
  std::string error;
  return listener.Listen("127.0.0.1", 0, error) ? listener.port() : 0;
}

bool RelayProcess::Start(const std::string& gameName, const std::string& registryFolder, uint16_t port,
                         std::string& error) {
  port_ = port != 0 ? port : FreePort();
  if (!process_.Start(testsupport::ProgramPath("zoetrians-relay"),
                      {"--game", gameName, "--listen", "127.0.0.1:" + std::to_string(port_)},
                      {"ZOETRIANS_REGISTRY=" + registryFolder}, error)) {
    return false;
  }
  // Only the first line is awaited, and it must contain the serving marker; otherwise all the
  // output so far goes into the error.
  if (!process_.ReadUntil("\n", kLimit) || process_.output().find(kServingText) == std::string::npos) {
    error = "zoetrians-relay did not report that it serves; it wrote: " + process_.output();
    return false;
  }
  const std::string& line = process_.output();
  // sizeof counts the marker's terminating NUL, hence the minus one. Example: "...; token in
  // /t/f\n" gives the path "/t/f", up to the newline.
  const size_t at = line.find(kServingText) + sizeof kServingText - 1;
  tokenPath_ = line.substr(at, line.find('\n', at) - at);
  return true;
}

testsupport::ChildProcess::Ending RelayProcess::Kill() {
  process_.Signal(SIGKILL);
  return process_.Wait(kLimit);
}

testsupport::ChildProcess::Ending RelayProcess::Stop() {
  process_.Signal(SIGTERM);
  return process_.Wait(kLimit);
}

std::string RelayProcess::Token() const {
  std::ifstream in(tokenPath_);
  std::string token;
  std::getline(in, token);
  return token;
}

std::vector<std::string> RelayProcess::ClientEnvironment() const {
  return {std::string(engine::kEngineVariable) + "=" + address(),
          std::string(engine::kTokenVariable) + "=" + Token()};
}

}  // namespace relay

// enginesim: the sample engine. Serves one game's request channel with the
// simulated world until SIGINT, SIGTERM or SIGHUP.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "enginesim/EngineServer.h"

namespace {

// Set by the signal handler and passed to server.Run, which reads it.
std::atomic<bool> stopRequested{false};

extern "C" void RequestStop(int) { stopRequested.store(true); }

void InstallStopHandlers() {
  // sa_flags stays zero, so there is no SA_RESTART: calls interrupted by these signals fail with
  // EINTR instead of resuming.
  struct sigaction action = {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  enginesim::ServerOptions options;
  std::string error;
  if (!enginesim::ParseServerOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "enginesim: %s\n%s", error.c_str(), enginesim::kServerUsage);
    // Exits with 2 for bad options and with 1 when starting or registering fails.
    return 2;
  }
  if (options.help) {
    std::fputs(enginesim::kServerUsage, stdout);
    return 0;
  }
  // Installed before Start, so a stop signal during start-up only sets the flag instead of ending
  // the process.
  InstallStopHandlers();
  enginesim::EngineServer server;
  if (!server.Start(options, error)) {
    std::fprintf(stderr, "enginesim: %s\n", error.c_str());
    return 1;
  }
  // Registration happens only after the server has started.
  if (options.registerGame &&
      !enginesim::RegisterGame(options.gameName, enginesim::SampleGameDirectory(), error)) {
    std::fprintf(stderr, "enginesim: %s\n", error.c_str());
    return 1;
  }
  std::printf("enginesim: engine of \"%s\" ready, process %d\n", options.gameName.c_str(),
              static_cast<int>(getpid()));
  // Flushed so that the ready line reaches a pipe before Run takes over.
  std::fflush(stdout);
  server.Run(stopRequested);
  return 0;
}

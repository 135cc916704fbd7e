/*
 * Runs the enginesim program as a child process for tests. Start launches it with --game,
 * --register and the caller's arguments, and sets ZOETRIANS_REGISTRY in its environment. It
 * returns once the ready line shows in the output. Stop and Kill signal the process and wait up to
 * ten seconds for it to end.
 */
#include "enginesim/EngineServerProcess.h"

#include <signal.h>

#include <chrono>

#include "testsupport/Programs.h"

namespace enginesim {

namespace {

// The line the engine writes once it serves.
constexpr char kReadyText[] = "ready, process";
constexpr std::chrono::seconds kStartLimit{10};
constexpr std::chrono::seconds kStopLimit{10};

}  // namespace

bool EngineServerProcess::Start(const std::string& gameName, const std::string& registryFolder,
                                const std::vector<std::string>& arguments, std::string& error) {
  // The caller's arguments come last, so a repeated --game among them overrides this one.
  std::vector<std::string> all = {"--game", gameName, "--register"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  if (!process_.Start(testsupport::ProgramPath("enginesim"), all, {"ZOETRIANS_REGISTRY=" + registryFolder},
                      error)) {
    return false;
  }
  if (!process_.ReadUntil(kReadyText, kStartLimit)) {
    error = "enginesim did not report that it serves; it wrote: " + process_.output();
    return false;
  }
  return true;
}

testsupport::ChildProcess::Ending EngineServerProcess::Stop() {
  process_.Signal(SIGTERM);
  return process_.Wait(kStopLimit);
}

testsupport::ChildProcess::Ending EngineServerProcess::Kill() {
  // SIGKILL cannot be caught, so the engine's stop handler never runs and its channel objects stay
  // behind.
  process_.Signal(SIGKILL);
  return process_.Wait(kStopLimit);
}

}  // namespace enginesim

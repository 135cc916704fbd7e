#include "platform/ConsoleControl.h"

#include <pthread.h>
#include <signal.h>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {

std::mutex handlerLock;
ConsoleControlHandler currentHandler;  // guarded by handlerLock
bool waiterStarted = false;            // guarded by handlerLock

sigset_t ControlSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) sigaddset(&set, signal);
  return set;
}

[[noreturn]] void WaitForControlEvents(sigset_t set) {
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    ConsoleControlHandler handler;
    {
      std::lock_guard<std::mutex> lock(handlerLock);
      handler = currentHandler;
    }
    if (handler && handler(signal)) continue;
    // Not handled: the system's default handling ends the process. The break
    // key ends it as Ctrl-C does: SIGQUIT's own default would dump core.
    if (signal == SIGQUIT) signal = SIGINT;
    ::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal);
  }
}

}  // namespace

bool SetConsoleControlHandler(ConsoleControlHandler handler) {
  std::lock_guard<std::mutex> lock(handlerLock);
  currentHandler = std::move(handler);
  if (waiterStarted) return true;
  const sigset_t set = ControlSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &set, &previous);
  try {
    std::thread(WaitForControlEvents, set).detach();
  } catch (const std::system_error&) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    currentHandler = nullptr;
    return false;
  }
  waiterStarted = true;
  return true;
}

}  // namespace platform

#include "platform/ConsoleControl.h"

#include <pthread.h>
#include <signal.h>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The signals that stand for console control events, and their events.
constexpr struct {
  int signal;
  ConsoleEvent event;
} kControlSignals[] = {
    {SIGINT, ConsoleEvent::kInterrupt},
    {SIGQUIT, ConsoleEvent::kBreak},
    {SIGHUP, ConsoleEvent::kClose},
    {SIGTERM, ConsoleEvent::kShutdown},
};

sigset_t ControlSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const auto& entry : kControlSignals) sigaddset(&set, entry.signal);
  return set;
}

ConsoleEvent EventOf(int signal) {
  for (const auto& entry : kControlSignals) {
    if (entry.signal == signal) return entry.event;
  }
  return ConsoleEvent::kShutdown;
}

// The registered handlers. Allocated once and never freed: the control
// thread may still read it while the process runs its exit handlers.
struct HandlerList {
  std::mutex mutex;
  std::vector<ConsoleControlHandler> handlers;  // in order of registration
  bool threadStarted = false;
};

HandlerList& Handlers() {
  static HandlerList* list = new HandlerList;
  return *list;
}

// Asks the handlers, last registered first, until one deals with the event.
bool Dispatch(ConsoleEvent event) {
  std::vector<ConsoleControlHandler> handlers;
  {
    std::lock_guard<std::mutex> lock(Handlers().mutex);
    handlers = Handlers().handlers;
  }
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if ((*it)(event)) return true;
  }
  return false;
}

// Ends the process as `signal` would have ended it without our handlers.
void RaiseWithDefaultAction(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  raise(signal);
  // Not reached for the control signals: their default action ends the
  // process. Block the signal again should it ever return.
  pthread_sigmask(SIG_BLOCK, &one, nullptr);
}

void ControlThread(sigset_t set) {
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (!Dispatch(EventOf(signal))) RaiseWithDefaultAction(signal);
  }
}

}  // namespace

bool AddConsoleControlHandler(ConsoleControlHandler handler) {
  HandlerList& list = Handlers();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.handlers.push_back(std::move(handler));
  if (list.threadStarted) return true;
  const sigset_t set = ControlSignalSet();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &set, &previous);
  try {
    std::thread(ControlThread, set).detach();
  } catch (const std::system_error&) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    list.handlers.pop_back();
    return false;
  }
  list.threadStarted = true;
  return true;
}

}  // namespace platform

#pragma once

#include <functional>

namespace platform {

// The events a console program can be sent, and the signals that carry them.
enum class ConsoleEvent {
  kInterrupt,  // SIGINT: Ctrl-C at the terminal
  kBreak,      // SIGQUIT: Ctrl-\ at the terminal, the break key
  kClose,      // SIGHUP: the terminal went away
  kShutdown,   // SIGTERM: the system or another program asks the process to end
};

// A console control handler. It runs on the control thread, never in a
// signal handler, so it may print, lock and call libraries. It returns true
// when it has dealt with the event and the process goes on; false passes
// the event on to the next handler and, after the last one, to the
// signal's default action, which ends the process.
using ConsoleControlHandler = std::function<bool(ConsoleEvent)>;

// Adds `handler` to the process's console control handlers; the one added
// last is asked first. The first call blocks SIGINT, SIGQUIT, SIGHUP and
// SIGTERM in the calling thread, and so in every thread it creates after
// this call, and starts the control thread that waits for them. Call it
// from the main thread before any other thread is started, so that no
// thread receives these signals the ordinary way. Until the first call the
// signals keep their default action.
//
// When every handler has passed an event on, the control thread restores
// the signal's default action and raises it again, so the process ends as
// that signal ends it. Returns false when the control thread cannot be
// started; the handler is then not registered.
bool AddConsoleControlHandler(ConsoleControlHandler handler);

}  // namespace platform

#pragma once

#include <functional>

namespace platform {

// A console program's control events are these signals: SIGINT (Ctrl-C),
// SIGQUIT (the break key, Ctrl-\), SIGHUP (the terminal went away, logoff)
// and SIGTERM (shutdown). The handler gets the signal's number and returns
// true when it handled the event (the process goes on) or false to let the
// system's default handling end the process.
using ConsoleControlHandler = std::function<bool(int signal)>;

// Registers `handler` as the process's console control handler. Blocks the
// four signals in the calling thread, which threads created afterwards
// inherit (so call it before starting other threads), and waits for them
// on a thread of its own, on which `handler` runs. When the handler returns
// false, the signal's default action is restored and the signal raised
// again, ending the process as if no handler had been registered; SIGQUIT
// ends it as SIGINT does (by SIGINT), without the core file of its own
// default action. Until the
// first call the signals keep their default action. A later call replaces
// the handler. Returns false when the waiting thread cannot be started; the
// signals are then left unblocked.
bool SetConsoleControlHandler(ConsoleControlHandler handler);

}  // namespace platform

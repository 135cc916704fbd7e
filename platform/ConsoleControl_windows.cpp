#include "platform/ConsoleControl.h"

#include <windows.h>

#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex handlerLock;
ConsoleControlHandler currentHandler;  // guarded by handlerLock
bool registered = false;               // guarded by handlerLock

// The system calls this on a thread of its own for every control event
// (CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT,
// CTRL_SHUTDOWN_EVENT). FALSE hands the event on to the next handler,
// finally the system's own, which ends the process.
BOOL WINAPI OnControlEvent(DWORD event) {
  ConsoleControlHandler handler;
  {
    std::lock_guard<std::mutex> lock(handlerLock);
    handler = currentHandler;
  }
  return handler && handler(static_cast<int>(event)) ? TRUE : FALSE;
}

}  // namespace

bool SetConsoleControlHandler(ConsoleControlHandler handler) {
  std::lock_guard<std::mutex> lock(handlerLock);
  currentHandler = std::move(handler);
  if (registered) return true;
  if (!::SetConsoleCtrlHandler(OnControlEvent, TRUE)) {
    currentHandler = nullptr;
    return false;
  }
  registered = true;
  return true;
}

}  // namespace platform

#pragma once

#include <chrono>
#include <string>

#include "platform/SharedObject.h"

namespace platform {

// An event shared by name between processes of one user: a signalled flag
// guarded by a process-shared robust mutex, with a condition variable to
// wait on. A manual-reset event stays signalled until `Reset`; an
// auto-reset event is cleared by the one wait that it ends. Not copyable;
// movable.
class NamedEvent {
 public:
  enum class ResetMode { kManual, kAuto };

  NamedEvent() = default;
  NamedEvent(NamedEvent&&) noexcept = default;
  NamedEvent& operator=(NamedEvent&&) noexcept = default;

  // Creator side: makes a new, unsignalled event (mode 0600), replacing a
  // stale one. False with a message in `error` on failure.
  bool Create(const std::string& objectName, ResetMode mode, std::string& error);
  // Client side: opens the current user's existing event. False when it is
  // missing, someone else's or not (yet) set up.
  bool Open(const std::string& objectName);
  void Close() { object_.Close(); }
  bool isOpen() const { return object_.isMapped(); }

  void Set();
  void Reset();
  // Waits at most `timeout` (zero: just look) for the event. Returns true
  // when it was signalled; an auto-reset event is then cleared.
  bool Wait(std::chrono::nanoseconds timeout);

 private:
  SharedObject object_;
};

}  // namespace platform

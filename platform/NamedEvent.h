#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/SharedObject.h"

namespace platform {

// An event shared by name between processes of one user: a signalled word
// in a shared-memory object, waited on with a futex. A waiter leaves no
// trace in the object, so one killed mid-wait disturbs no other. A
// manual-reset event stays signalled until `Reset`; an auto-reset event is
// cleared by the one wait that it ends. Beside the signal the event keeps a
// mark that `Set` leaves and only `Reset` and `Withdraw` clear, both in one
// atomic word: it tells whether a signal was given and taken since the last
// Reset. Not copyable; movable.
class NamedEvent {
 public:
  enum class ResetMode { kManual, kAuto };

  NamedEvent() = default;
  NamedEvent(NamedEvent&&) noexcept = default;
  NamedEvent& operator=(NamedEvent&&) noexcept = default;

  // Creator side: makes a new, unsignalled event (mode 0600) that carries
  // the creator's id `instance`, replacing a stale one. False with a
  // message in `error` on failure.
  bool Create(const std::string& objectName, ResetMode mode, std::string& error, uint64_t instance = 0);
  // Client side: opens the current user's existing event. False when it is
  // missing, someone else's or not (yet) set up.
  bool Open(const std::string& objectName);
  // The same in a folder that the caller opened (several objects, one check).
  bool Open(const ObjectFolderHandle& folder, const std::string& objectName);
  void Close();
  bool isOpen() const;
  // The id of the creator that made this event.
  uint64_t instance() const;
  // True while the name still leads to this object (not removed or replaced).
  bool StillNamed() const;

  // Signals the event and leaves the mark.
  void Set();
  // Clears the signal and the mark.
  void Reset();
  // Takes back a signal that no wait has taken yet: clears signal and mark
  // and returns true, or returns false (changing nothing) when the event is
  // not signalled.
  bool Withdraw();
  // True when Set was called since the last Reset or Withdraw, whether or
  // not a wait has taken the signal meanwhile.
  bool SetSinceReset() const;
  // Waits at most `timeout` (zero: just look) for the event. Returns true
  // when it was signalled; an auto-reset event is then cleared.
  bool Wait(std::chrono::nanoseconds timeout);

#ifdef _WIN32
  // The event's kernel handle, for the platform layer's waits on several
  // objects at once.
  void* nativeHandle() const { return handle_.get(); }
#endif

 private:
#ifdef _WIN32
  WindowsHandle handle_;  // the kernel's mutex or event
  WindowsHandle mark_;    // events only: a manual-reset event that Set sets and Reset/Withdraw reset
#else
  SharedObject object_;
#endif
};

}  // namespace platform

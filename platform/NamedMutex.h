#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/SharedObject.h"

namespace platform {

// A mutex shared by name between processes of one user: a process-shared,
// robust pthread mutex in a shared-memory object of its own. Like any
// mutex it is owned by the thread that acquired it. Not copyable; movable.
class NamedMutex {
 public:
  enum class WaitResult {
    kAcquired,   // the caller owns the mutex
    kAbandoned,  // the previous owner ended without releasing; the caller owns it now
    kTimeout,    // not acquired within the time limit
    kFailed,     // not open, or the mutex is unusable
  };

  NamedMutex() = default;
  NamedMutex(NamedMutex&&) noexcept = default;
  NamedMutex& operator=(NamedMutex&&) noexcept = default;

  // Creator side: makes a new, free mutex named `objectName` (mode 0600)
  // that carries the creator's id `instance`, replacing a stale one. False
  // with a message in `error` on failure.
  bool Create(const std::string& objectName, std::string& error, uint64_t instance = 0);
  // Client side: opens the current user's existing mutex. False when it is
  // missing, someone else's or not (yet) set up.
  bool Open(const std::string& objectName);
  // The same in a folder that the caller opened (several objects, one check).
  bool Open(const ObjectFolderHandle& folder, const std::string& objectName);
  // Unmaps; the object itself stays until its creator removes the name.
  void Close();
  bool isOpen() const;
  // The id of the creator that made this mutex.
  uint64_t instance() const;
  // True while the name still leads to this object (not removed or replaced).
  bool StillNamed() const;

  // Waits at most `timeout` to acquire the mutex. After kAbandoned the state
  // has already been marked consistent again; the caller owns the mutex.
  WaitResult Wait(std::chrono::milliseconds timeout);
  // Releases a mutex that the calling thread owns.
  void Release();

 private:
#ifdef _WIN32
  WindowsHandle handle_;  // the kernel's mutex or event
  WindowsHandle mark_;    // events only: a manual-reset event that Set sets and Reset/Withdraw reset
#else
  SharedObject object_;
#endif
};

}  // namespace platform

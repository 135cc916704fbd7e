#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

#ifdef _WIN32
#include "platform/WindowsHandle.h"
#endif

namespace platform {

class NamedEvent;

// A handle on a running process (a pidfd) that tells when it has ended,
// even if its id is reused afterwards. Not copyable; movable.
class ProcessHandle {
 public:
  ProcessHandle() = default;
  ~ProcessHandle() { Close(); }
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  ProcessHandle(ProcessHandle&& other) noexcept;
  ProcessHandle& operator=(ProcessHandle&& other) noexcept;

  // Opens process `pid`. False when it does not exist (or `pid` is not a
  // valid id).
  bool Open(pid_t pid);
  void Close();
  bool isOpen() const;

  // True once the process has ended (also true when nothing is open).
  bool HasEnded() const;

#ifdef _WIN32
  // The process's kernel handle, for waits on several objects at once.
  void* nativeHandle() const { return process_.get(); }
#endif

 private:
#ifdef _WIN32
  WindowsHandle process_;  // opened for SYNCHRONIZE only
#else
  int fd_ = -1;  // pidfd
#endif
};

enum class EventOrEnd {
  kEvent,         // the event was signalled (and, if auto-reset, cleared)
  kProcessEnded,  // the process ended while the event stayed unsignalled
  kFailed,        // the event or process handle is not open
};

// How long one slice of `WaitForEventOrProcessEnd` waits on the event
// before it looks at the process.
inline constexpr std::chrono::milliseconds kProcessCheckInterval{10};

// Waits with no time limit for `event` or the end of `process`. A set event
// wakes the caller at once; the process's end is noticed within one slice.
// When both have happened, the event wins.
EventOrEnd WaitForEventOrProcessEnd(NamedEvent& event, const ProcessHandle& process);

// The same, also ending (kProcessEnded) once `alsoEnded`, asked between
// slices, says true: for a caller that watches more than the process.
EventOrEnd WaitForEventOrProcessEnd(NamedEvent& event, const ProcessHandle& process,
                                    const std::function<bool()>& alsoEnded);

// The same with any test of the end: waits with no time limit for `event`,
// asking `ended` between slices; kProcessEnded once it says true (and the
// event is still unsignalled), kFailed when the event is not open.
EventOrEnd WaitForEventOrEnd(NamedEvent& event, const std::function<bool()>& ended);

}  // namespace platform

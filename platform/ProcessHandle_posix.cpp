#include "platform/ProcessHandle.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

#include "platform/NamedEvent.h"

namespace platform {

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool ProcessHandle::Open(pid_t pid) {
  Close();
  if (pid <= 0) return false;
  // glibc's own declaration lacks C linkage for C++ callers, so go by the
  // system call itself.
  fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  return fd_ >= 0;
}

bool ProcessHandle::isOpen() const { return fd_ >= 0; }

void ProcessHandle::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool ProcessHandle::HasEnded() const {
  if (fd_ < 0) return true;
  pollfd entry{fd_, POLLIN, 0};
  return ::poll(&entry, 1, 0) != 0;  // readable once the process has ended; an error counts as ended
}

EventOrEnd WaitForEventOrProcessEnd(NamedEvent& event, const ProcessHandle& process) {
  if (!process.isOpen()) return EventOrEnd::kFailed;
  return WaitForEventOrEnd(event, [&process] { return process.HasEnded(); });
}

EventOrEnd WaitForEventOrProcessEnd(NamedEvent& event, const ProcessHandle& process,
                                    const std::function<bool()>& alsoEnded) {
  if (!process.isOpen()) return EventOrEnd::kFailed;
  return WaitForEventOrEnd(event, [&] { return process.HasEnded() || alsoEnded(); });
}

EventOrEnd WaitForEventOrEnd(NamedEvent& event, const std::function<bool()>& ended) {
  if (!event.isOpen()) return EventOrEnd::kFailed;
  for (;;) {
    if (event.Wait(kProcessCheckInterval)) return EventOrEnd::kEvent;
    if (ended()) {
      // The engine may have answered just before it ended.
      return event.Wait(std::chrono::nanoseconds(0)) ? EventOrEnd::kEvent : EventOrEnd::kProcessEnded;
    }
  }
}

}  // namespace platform

/*
 * Implements process handles on Windows as kernel handles opened only for waiting, so a process's
 * end is its handle becoming signalled and one call can wait on the event and the process
 * together. The waits run in slices of kProcessCheckInterval so that a caller's extra end test is
 * asked between them. Before an end is reported the event is checked once more, so a result posted
 * just before the process ended is not lost.
 */
#include "platform/ProcessHandle.h"

#include <windows.h>

#include "platform/NamedEvent.h"

namespace platform {

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept : process_(std::move(other.process_)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  process_ = std::move(other.process_);
  return *this;
}

bool ProcessHandle::Open(pid_t pid) {
  Close();
  if (pid <= 0) return false;
  // Waiting for its end is all that is asked of the process.
  process_.Reset(::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
  return isOpen();
}

bool ProcessHandle::isOpen() const { return static_cast<bool>(process_); }

void ProcessHandle::Close() { process_.Reset(); }

bool ProcessHandle::HasEnded() const {
  // A zero wait returns at once; anything but a timeout, a failed wait included, counts as ended.
  return !isOpen() || ::WaitForSingleObject(process_.get(), 0) != WAIT_TIMEOUT;
}

EventOrEnd WaitForEventOrProcessEnd(NamedEvent& event, const ProcessHandle& process,
                                    const std::function<bool()>& alsoEnded) {
  if (!process.isOpen() || !event.isOpen()) return EventOrEnd::kFailed;
  // The result event first, the process second: when both are there, the
  // wait reports the event.
  HANDLE both[2] = {event.nativeHandle(), process.nativeHandle()};
  const DWORD slice = static_cast<DWORD>(kProcessCheckInterval.count());
  for (;;) {
    // With FALSE any one object wakes the wait, and when both are signalled the lower index is
    // reported, so the event wins.
    const DWORD woken = ::WaitForMultipleObjects(2, both, FALSE, slice);
    if (woken == WAIT_OBJECT_0) return EventOrEnd::kEvent;
    // A slice ran out and the caller's test says nothing has ended: wait another slice.
    if (woken == WAIT_TIMEOUT && !alsoEnded()) continue;
    // Any other result, such as a failed wait, ends with kFailed.
    if (woken != WAIT_OBJECT_0 + 1 && woken != WAIT_TIMEOUT) return EventOrEnd::kFailed;
    // The engine may have answered just before it ended.
    return event.Wait(std::chrono::nanoseconds(0)) ? EventOrEnd::kEvent : EventOrEnd::kProcessEnded;
  }
}

EventOrEnd WaitForEventOrProcessEnd(NamedEvent& event, const ProcessHandle& process) {
  // The same wait with an extra test that never ends it.
  return WaitForEventOrProcessEnd(event, process, [] { return false; });
}

EventOrEnd WaitForEventOrEnd(NamedEvent& event, const std::function<bool()>& ended) {
  if (!event.isOpen()) return EventOrEnd::kFailed;
  for (;;) {
    if (event.Wait(kProcessCheckInterval)) return EventOrEnd::kEvent;
    if (ended()) return event.Wait(std::chrono::nanoseconds(0)) ? EventOrEnd::kEvent : EventOrEnd::kProcessEnded;
  }
}

}  // namespace platform

#include "platform/NamedEvent.h"

#include <windows.h>

namespace platform {

namespace {

bool UsableName(const std::string& objectName) {
  return !objectName.empty() && objectName.find('\0') == std::string::npos;
}

// The mark of event `objectName`: a manual-reset event of its own, opened
// or made by every side that opens the event, so that it lives as long as
// any of them holds it.
std::string MarkName(const std::string& objectName) { return objectName + "_mark"; }

bool IsSignalled(HANDLE event) { return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

}  // namespace

bool NamedEvent::Create(const std::string& objectName, ResetMode mode, std::string& error,
                        uint64_t /*instance*/) {
  Close();
  if (!UsableName(objectName)) {
    error = "\"" + objectName + "\" cannot name an event";
    return false;
  }
  handle_.Reset(::CreateEventA(nullptr, mode == ResetMode::kManual, FALSE, objectName.c_str()));
  mark_.Reset(::CreateEventA(nullptr, TRUE, FALSE, MarkName(objectName).c_str()));
  if (!handle_ || !mark_) {
    error = "cannot create event " + objectName + " (error " + std::to_string(::GetLastError()) + ")";
    Close();
    return false;
  }
  return true;
}

bool NamedEvent::Open(const std::string& objectName) {
  Close();
  if (!UsableName(objectName)) return false;
  handle_.Reset(::OpenEventA(EVENT_ALL_ACCESS, FALSE, objectName.c_str()));
  if (!handle_) return false;
  // An engine that does not keep the mark leaves it to its clients.
  mark_.Reset(::CreateEventA(nullptr, TRUE, FALSE, MarkName(objectName).c_str()));
  if (!mark_) Close();
  return isOpen();
}

bool NamedEvent::Open(const ObjectFolderHandle& /*folder*/, const std::string& objectName) {
  return Open(objectName);
}

void NamedEvent::Close() {
  handle_.Reset();
  mark_.Reset();
}

bool NamedEvent::isOpen() const { return static_cast<bool>(handle_); }
uint64_t NamedEvent::instance() const { return 0; }
bool NamedEvent::StillNamed() const { return isOpen(); }

void NamedEvent::Set() {
  if (!isOpen()) return;
  ::SetEvent(mark_.get());
  ::SetEvent(handle_.get());
}

void NamedEvent::Reset() {
  if (!isOpen()) return;
  ::ResetEvent(handle_.get());
  ::ResetEvent(mark_.get());
}

bool NamedEvent::Withdraw() {
  if (!isOpen()) return false;
  // Of an auto-reset event a zero wait takes the signal; a manual-reset one
  // is reset by hand.
  if (!IsSignalled(handle_.get())) return false;
  ::ResetEvent(handle_.get());
  ::ResetEvent(mark_.get());
  return true;
}

bool NamedEvent::SetSinceReset() const { return isOpen() && IsSignalled(mark_.get()); }

bool NamedEvent::Wait(std::chrono::nanoseconds timeout) {
  if (!isOpen()) return false;
  // Rounded up to whole milliseconds, so that a short wait is never none.
  const auto ms = (timeout.count() <= 0) ? 0 : (timeout.count() + 999999) / 1000000;
  return ::WaitForSingleObject(handle_.get(), static_cast<DWORD>(ms >= INFINITE ? INFINITE - 1 : ms)) ==
         WAIT_OBJECT_0;
}

}  // namespace platform

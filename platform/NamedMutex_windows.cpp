/*
 * Implements NamedMutex over a named kernel mutex. Create and Open get a handle by name, and Wait
 * and Release map WaitForSingleObject and ReleaseMutex onto the portable results. The creator id
 * is not kept, so instance() reports 0.
 */
#include "platform/NamedMutex.h"

#include <windows.h>

namespace platform {

namespace {

// A kernel object's name as the caller gives it: never empty, no NUL.
bool UsableName(const std::string& objectName) {
  // A NUL inside the string would cut off the name that c_str() hands to the kernel.
  return !objectName.empty() && objectName.find('\0') == std::string::npos;
}

}  // namespace

bool NamedMutex::Create(const std::string& objectName, std::string& error, uint64_t /*instance*/) {
  Close();
  if (!UsableName(objectName)) {
    error = "\"" + objectName + "\" cannot name a mutex";
    return false;
  }
  // If a mutex of this name already exists, the call returns a handle to it rather than failing.
  HANDLE mutex = ::CreateMutexA(nullptr, FALSE, objectName.c_str());
  if (mutex == nullptr) {
    error = "cannot create mutex " + objectName + " (error " + std::to_string(::GetLastError()) + ")";
    return false;
  }
  handle_.Reset(mutex);
  return true;
}

bool NamedMutex::Open(const std::string& objectName) {
  Close();
  if (!UsableName(objectName)) return false;
  handle_.Reset(::OpenMutexA(MUTEX_ALL_ACCESS, FALSE, objectName.c_str()));
  return isOpen();
}

bool NamedMutex::Open(const ObjectFolderHandle& /*folder*/, const std::string& objectName) {
  return Open(objectName);
}

void NamedMutex::Close() { handle_.Reset(); }
bool NamedMutex::isOpen() const { return static_cast<bool>(handle_); }
uint64_t NamedMutex::instance() const { return 0; }
bool NamedMutex::StillNamed() const { return isOpen(); }

NamedMutex::WaitResult NamedMutex::Wait(std::chrono::milliseconds timeout) {
  if (!isOpen()) return WaitResult::kFailed;
  const auto ms = timeout.count() < 0 ? 0 : timeout.count();
  // Negative timeouts become 0, and values at or above INFINITE are held at INFINITE - 1, so even
  // a huge timeout ends rather than waiting forever.
  switch (::WaitForSingleObject(handle_.get(), static_cast<DWORD>(ms >= INFINITE ? INFINITE - 1 : ms))) {
    case WAIT_OBJECT_0: return WaitResult::kAcquired;
    case WAIT_ABANDONED: return WaitResult::kAbandoned;
    case WAIT_TIMEOUT: return WaitResult::kTimeout;
    default: return WaitResult::kFailed;
  }
}

void NamedMutex::Release() {
  if (isOpen()) ::ReleaseMutex(handle_.get());
}

}  // namespace platform

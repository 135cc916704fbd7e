#pragma once

// The Windows implementations' one owner of a kernel handle (Windows builds
// only; nothing outside platform/ includes it).

#include <string>
#include <utility>

namespace platform {

// Owns one kernel handle (a HANDLE, kept as void* so that this header needs
// no <windows.h>) and closes it when replaced or destroyed. Null is "none";
// INVALID_HANDLE_VALUE is never stored. Not copyable; movable.
class WindowsHandle {
 public:
  WindowsHandle() = default;
  explicit WindowsHandle(void* handle) : handle_(handle) {}
  ~WindowsHandle() { Reset(); }
  WindowsHandle(const WindowsHandle&) = delete;
  WindowsHandle& operator=(const WindowsHandle&) = delete;
  WindowsHandle(WindowsHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  WindowsHandle& operator=(WindowsHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }

  // Closes the handle held (if any) and takes `handle` instead.
  void Reset(void* handle = nullptr);
  void* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

// The system's text for the error `code` (GetLastError's), without its
// final full stop; "error <code>" when the system has none.
std::string SystemMessage(unsigned long code);

// Whether `path` names an existing folder. The C runtime and MoveFileEx
// refuse a folder with "access denied"; this tells callers to say why.
bool IsFolder(const std::string& path);

}  // namespace platform

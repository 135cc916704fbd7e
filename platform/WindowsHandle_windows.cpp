/*
 * Closes owned handles, turns error codes into system text and tests for folders on Windows.
 */
#include "platform/WindowsHandle.h"

#include <windows.h>

namespace platform {

void WindowsHandle::Reset(void* handle) {
  if (handle_ != nullptr) ::CloseHandle(handle_);
  handle_ = handle;
}

std::string SystemMessage(unsigned long code) {
  char buffer[512];
  // FormatMessageA returns the count of characters written, or 0 on failure, which leaves the text
  // empty.
  const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                   0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
  return text.empty() ? "error " + std::to_string(code) : text;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  // A missing path gives INVALID_FILE_ATTRIBUTES, so it counts as no folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace platform

#include "platform/WindowsHandle.h"

#include <windows.h>

namespace platform {

void WindowsHandle::Reset(void* handle) {
  if (handle_ != nullptr) ::CloseHandle(handle_);
  handle_ = handle;
}

}  // namespace platform

/*
 * Gives the running executable's folder from GetModuleFileNameA, or empty when the call fails.
 */
#include "platform/ProgramFolder.h"

#include <windows.h>

#include <vector>

namespace platform {

std::string ProgramFolder() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return "";
    // A result that fills the whole buffer may be cut short, so the buffer doubles and the call
    // repeats.
    if (n < buffer.size()) {
      const std::string path(buffer.data(), n);
      const size_t slash = path.rfind('\\');
      return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform

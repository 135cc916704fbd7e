/*
 * Gives the running executable's folder from the /proc/self/exe link, or empty when the link
 * cannot be read.
 */
#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <vector>

namespace platform {

std::string ProgramFolder() {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "";
    // readlink truncates without saying so, so only a result shorter than the buffer is known to
    // be whole.
    if (static_cast<size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<size_t>(n));
      size_t slash = path.rfind('/');
      return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform

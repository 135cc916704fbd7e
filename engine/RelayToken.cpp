#include "engine/RelayToken.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/MessageAuthentication.h"
#include "platform/RegularFile.h"
#include "platform/SharedObject.h"

namespace engine {

std::string MakeToken() {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::string bytes = platform::RandomBytes(kTokenBytes);
  std::string text;
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

bool TokenFilePath(uint16_t port, std::string& path, std::string& error) {
  return platform::SharedObjectPath("relay-" + std::to_string(port) + ".token", path, error);
}

bool WriteTokenFile(uint16_t port, const std::string& token, std::string& path, std::string& error) {
  if (!TokenFilePath(port, path, error)) return false;
  const std::string temporary = path + "." + std::to_string(getpid());
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = temporary + ": " + std::strerror(errno);
    return false;
  }
  const std::string line = token + "\n";
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  const int writeError = errno;
  if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": " + std::strerror(written ? errno : writeError);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool FindToken(uint16_t port, std::string& token) {
  if (const char* variable = std::getenv(kTokenVariable); variable != nullptr && *variable != '\0') {
    token = variable;
    return true;
  }
  std::string path, error, content;
  if (!TokenFilePath(port, path, error) ||
      platform::ReadRegularFile(path, 4096, content, error) != platform::FileRead::kRead)
    return false;
  token = content.substr(0, content.find('\n'));
  return !token.empty();
}

}  // namespace engine

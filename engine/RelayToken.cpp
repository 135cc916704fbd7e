/*
 * Makes, stores and finds the relay's token. MakeToken turns random bytes into hex text, while
 * WriteTokenFile and FindToken share the per-port file name from TokenFilePath. A client takes the
 * environment variable before the file.
 */
#include "engine/RelayToken.h"

#include <cstdlib>

#include "platform/MessageAuthentication.h"
#include "platform/PrivateFile.h"
#include "platform/RegularFile.h"

namespace engine {

std::string MakeToken() {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::string bytes = platform::RandomBytes(kTokenBytes);
  std::string text;
  for (const unsigned char byte : bytes) {
    // The high nibble comes first, so the byte 0xa3 becomes "a3" and kTokenBytes of 32 make 64
    // characters.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

bool TokenFilePath(uint16_t port, std::string& path, std::string& error) {
  return platform::PrivateFilePath("relay-" + std::to_string(port) + ".token", path, error);
}

bool WriteTokenFile(uint16_t port, const std::string& token, std::string& path, std::string& error) {
  return TokenFilePath(port, path, error) && platform::WritePrivateFile(path, token + "\n", error);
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
  // Only the first line counts; with no line end, find returns npos and substr keeps the whole
  // content. An empty first line reads as no token.
  token = content.substr(0, content.find('\n'));
  return !token.empty();
}

}  // namespace engine

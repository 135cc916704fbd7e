/*
 * Splits "HOST:PORT" text into a host and a port; it makes no system calls.
 */
#include "platform/TcpSocket.h"

namespace platform {

bool ParseHostPort(std::string_view text, std::string& host, uint16_t& port) {
  // The last colon is the one that splits, so "[::1]:80" splits before the port, and "::1:80"
  // gives host "::1" and port 80.
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view name = text.substr(0, colon);
  const std::string_view digits = text.substr(colon + 1);
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  // At most five digits are allowed, so the loop cannot overflow; "99999" still fails the range
  // check.
  if (name.empty() || digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < 1 || value > 65535) return false;
  host.assign(name);
  port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace platform

// The Windows build until its own cryptography half is written: nothing is
// signed or drawn at random, and a caller is told so (no relay link can
// exist there yet either, see TcpSocket_unavailable.cpp).
#include <stdexcept>

#include "platform/MessageAuthentication.h"

namespace platform {

Mac HmacSha256(std::string_view /*key*/, std::string_view /*message*/) {
  throw std::runtime_error("no message authentication in this build");
}

std::string RandomBytes(size_t /*size*/) { throw std::runtime_error("no cryptographic random source in this build"); }

bool SameMac(const Mac& /*a*/, const Mac& /*b*/) { return false; }

}  // namespace platform

/*
 * Computes HMAC-SHA256, draws random bytes and compares codes through OpenSSL. HmacSha256 and
 * RandomBytes throw std::runtime_error when OpenSSL fails.
 */
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "platform/MessageAuthentication.h"

namespace platform {

Mac HmacSha256(std::string_view key, std::string_view message) {
  Mac mac{};
  unsigned int size = 0;
  // One-shot HMAC. A null result, or a length other than 32 bytes, throws.
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(),
           &size) == nullptr ||
      size != kMacSize)
    throw std::runtime_error("HMAC-SHA256 failed");
  return mac;
}

std::string RandomBytes(size_t size) {
  std::string bytes(size, '\0');
  // RAND_bytes returns 1 on success; any other result throws.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(size)) != 1)
    throw std::runtime_error("no random bytes from the system");
  return bytes;
}

// CRYPTO_memcmp reads all 32 bytes, whatever the first difference.
bool SameMac(const Mac& a, const Mac& b) { return CRYPTO_memcmp(a.data(), b.data(), kMacSize) == 0; }

}  // namespace platform

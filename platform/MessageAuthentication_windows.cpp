// CNG's half of MessageAuthentication.h: HMAC-SHA256 and random bytes from
// the system's BCrypt provider.
#include <windows.h>
// (after windows.h, which it needs)
#include <bcrypt.h>

#include <mutex>
#include <stdexcept>

#include "platform/MessageAuthentication.h"

namespace platform {

namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

// The SHA-256 provider in HMAC mode, opened once per process and kept.
BCRYPT_ALG_HANDLE HmacProvider() {
  static std::once_flag opened;
  static BCRYPT_ALG_HANDLE provider = nullptr;
  std::call_once(opened, [] {
    if (!Succeeded(::BCryptOpenAlgorithmProvider(&provider, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                 BCRYPT_ALG_HANDLE_HMAC_FLAG)))
      provider = nullptr;
  });
  if (provider == nullptr) throw std::runtime_error("HMAC-SHA256 is not available");
  return provider;
}

}  // namespace

Mac HmacSha256(std::string_view key, std::string_view message) {
  // HMAC pads a key with zero bytes to the hash's block, so an empty key
  // and a single zero byte give the same code; CNG wants at least a byte.
  static constexpr char kZero = '\0';
  if (key.empty()) key = std::string_view(&kZero, 1);
  BCRYPT_HASH_HANDLE hash = nullptr;
  Mac mac{};
  const bool done =
      Succeeded(::BCryptCreateHash(HmacProvider(), &hash, nullptr, 0,
                                   reinterpret_cast<PUCHAR>(const_cast<char*>(key.data())),
                                   static_cast<ULONG>(key.size()), 0)) &&
      Succeeded(::BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(message.data())),
                                 static_cast<ULONG>(message.size()), 0)) &&
      Succeeded(::BCryptFinishHash(hash, mac.data(), static_cast<ULONG>(mac.size()), 0));
  if (hash != nullptr) ::BCryptDestroyHash(hash);
  if (!done) throw std::runtime_error("HMAC-SHA256 failed");
  return mac;
}

std::string RandomBytes(size_t size) {
  std::string bytes(size, '\0');
  if (!Succeeded(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(size),
                                   BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    throw std::runtime_error("no random bytes from the system");
  return bytes;
}

bool SameMac(const Mac& a, const Mac& b) {
  // Every byte is looked at, whatever the first difference.
  volatile unsigned char difference = 0;
  for (size_t i = 0; i < kMacSize; ++i) difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace platform

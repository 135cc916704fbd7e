#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Keyed message authentication for the relay's challenge and response,
// from the system's own cryptography library (never hand-written); a header
// of its own so that each system's library stands in a file of its own
// (MessageAuthentication_posix.cpp).

inline constexpr size_t kMacSize = 32;  // bytes of an HMAC-SHA256
using Mac = std::array<unsigned char, kMacSize>;

// HMAC-SHA256 of `message` under `key`.
Mac HmacSha256(std::string_view key, std::string_view message);

// `size` bytes from the system's cryptographic random source; throws
// std::runtime_error when it cannot give them.
std::string RandomBytes(size_t size);

// Compares two codes in time that does not depend on where they differ.
bool SameMac(const Mac& a, const Mac& b);

}  // namespace platform

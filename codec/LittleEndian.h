#pragma once

// Fixed-width little-endian integers, as every binary format of the tools
// stores them: the agent files, the engine's shared block and the object
// archive. Signed values are coded through their unsigned type of the same
// width (two's complement), so a caller casts to and from that type.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace codec {

// The integer types the coder takes: unsigned, of 1, 2, 4 or 8 bytes.
template <typename U>
concept FixedWidth = std::unsigned_integral<U> && !std::same_as<U, bool>;

// The integer stored in the sizeof(U) bytes at `in`. The caller has checked
// that they are there.
template <FixedWidth U>
constexpr U DecodeLittleEndian(const unsigned char* in) noexcept {
  U value = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(static_cast<U>(in[i]) << (8 * i));
  return value;
}

// Stores `value` in the sizeof(U) bytes at `out`, lowest byte first. The
// caller has checked that they are there.
template <FixedWidth U>
constexpr void EncodeLittleEndian(U value, unsigned char* out) noexcept {
  for (std::size_t i = 0; i < sizeof(U); ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The integer at byte `offset` of `bytes`, or nothing when it does not lie
// wholly inside them. Any offset is safe, however large.
template <FixedWidth U>
constexpr std::optional<U> ReadLittleEndian(std::span<const unsigned char> bytes,
                                            std::size_t offset) noexcept {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(U)) return std::nullopt;
  return DecodeLittleEndian<U>(bytes.data() + offset);
}

// Stores `value` at byte `offset` of `bytes` and returns true, or changes
// nothing and returns false when it would not lie wholly inside them.
template <FixedWidth U>
constexpr bool WriteLittleEndian(std::span<unsigned char> bytes, std::size_t offset, U value) noexcept {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(U)) return false;
  EncodeLittleEndian<U>(value, bytes.data() + offset);
  return true;
}

}  // namespace codec

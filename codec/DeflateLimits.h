#pragma once

#include <cstdint>

namespace codec {

// The most bytes that deflate can turn one compressed byte into: a 258-byte
// match coded in two bits gives 1032. Readers use it to bound what a stream
// of known length can still deliver, so that a length field claiming more is
// not believed when allocating.
inline constexpr std::uint64_t kMaxInflateRatio = 1032;

}  // namespace codec

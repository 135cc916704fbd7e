#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "codec/LittleEndian.h"

namespace engine {

// The engine's shared block and the names of the request channel's objects,
// as both the client (EngineChannel) and the engine side (EngineHost) use
// them. All integers are 32-bit little-endian; the data area follows the
// header directly.
//
//   offset  width  field
//        0      4  magic "zoq@"
//        4    u32  engine process id
//        8    u32  status of the reply, 0 = success (engine)
//       12    u32  length of the request (client) / of the reply (engine),
//                  terminating zero included
//       16    u32  capacity: size of the data area in bytes
//       20      4  reserved
//       24    ...  data: request text (client) / reply text, zero-terminated (engine)
namespace channel {

inline constexpr char kMagic[4] = {'z', 'o', 'q', '@'};
inline constexpr size_t kMagicOffset = 0;
inline constexpr size_t kProcessIdOffset = 4;
inline constexpr size_t kStatusOffset = 8;
inline constexpr size_t kLengthOffset = 12;
inline constexpr size_t kCapacityOffset = 16;
inline constexpr size_t kHeaderSize = 24;  // the data area starts here

// Object names are the game name followed by these suffixes, formed in a
// buffer of kNameBufferSize bytes; a name that does not fit is refused.
inline constexpr size_t kNameBufferSize = 128;
inline constexpr char kMutexFormat[] = "%s_mutex";
inline constexpr char kRequestFormat[] = "%s_request";
inline constexpr char kResultFormat[] = "%s_result";
inline constexpr char kMappingFormat[] = "%s_mem";

// How long a client waits for another client's exchange to finish.
inline constexpr std::chrono::milliseconds kMutexTimeout{500};

// A bounds-checked view of the mapped block. Reads outside the block give
// 0, writes outside it are dropped, so a block of any size is safe to look at.
class BlockView {
 public:
  BlockView() = default;
  BlockView(void* data, size_t size) : data_(static_cast<unsigned char*>(data)), size_(size) {}

  size_t size() const { return size_; }

  bool HasMagic() const {
    return size_ >= kHeaderSize && std::memcmp(data_ + kMagicOffset, kMagic, sizeof kMagic) == 0;
  }
  void WriteMagic() {
    if (size_ >= kHeaderSize) std::memcpy(data_ + kMagicOffset, kMagic, sizeof kMagic);
  }

  uint32_t ReadU32(size_t offset) const {
    return codec::ReadLittleEndian<uint32_t>({data_, size_}, offset).value_or(0);
  }
  void WriteU32(size_t offset, uint32_t value) {
    codec::WriteLittleEndian<uint32_t>({data_, size_}, offset, value);
  }

  // Bytes the data area can really hold: the capacity field, but never more
  // than the mapping has after the header.
  size_t UsableCapacity() const {
    if (size_ < kHeaderSize) return 0;
    const size_t claimed = ReadU32(kCapacityOffset);
    return claimed < size_ - kHeaderSize ? claimed : size_ - kHeaderSize;
  }
  // True when the capacity field claims no more than the mapping holds.
  bool CapacityFits() const {
    return size_ >= kHeaderSize && ReadU32(kCapacityOffset) <= size_ - kHeaderSize;
  }

  unsigned char* Data() const { return size_ >= kHeaderSize ? data_ + kHeaderSize : nullptr; }

  // The zero-terminated text at the start of the data area, cut at the
  // usable capacity when no zero comes before it.
  std::string_view DataText() const {
    if (size_ < kHeaderSize) return {};
    const char* text = reinterpret_cast<const char*>(Data());
    const size_t limit = UsableCapacity();
    const void* zero = std::memchr(text, 0, limit);
    return {text, zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : limit};
  }

 private:
  unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace channel

}  // namespace engine

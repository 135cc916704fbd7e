/*
 * Decodes the raw bytes of a PRAY block header into a BlockHeader and tells whether a type word
 * names a file block. Every integer is read little-endian through codec::DecodeLittleEndian.
 */
#include "agentfile/PrayFormat.h"

#include <cstring>

#include "codec/LittleEndian.h"

namespace agentfile {

std::string BlockHeader::Name() const {
  const void* end = std::memchr(name, '\0', kNameSize);
  // A full 128-byte name with no NUL is kept whole rather than read past the array.
  std::size_t length = end ? static_cast<const char*>(end) - name : kNameSize;
  return std::string(name, length);
}

std::uint32_t BlockHeader::TypeWord() const {
  return codec::DecodeLittleEndian<std::uint32_t>(reinterpret_cast<const unsigned char*>(type));
}

BlockHeader DecodeBlockHeader(const unsigned char* bytes) {
  BlockHeader header;
  std::memcpy(header.type, bytes + kTypeOffset, sizeof header.type);
  std::memcpy(header.name, bytes + kNameOffset, kNameSize);
  header.storedLength = codec::DecodeLittleEndian<std::uint32_t>(bytes + kStoredLengthOffset);
  header.fullLength = codec::DecodeLittleEndian<std::uint32_t>(bytes + kFullLengthOffset);
  header.flags = codec::DecodeLittleEndian<std::uint32_t>(bytes + kFlagsOffset);
  return header;
}

// Walks fileBlockTypes four bytes at a time until the zero word that ends it. Entries are decoded
// the same way as TypeWord, so a match means the four bytes are equal.
bool IsFileBlockType(std::uint32_t type) {
  const auto* entry = reinterpret_cast<const unsigned char*>(fileBlockTypes);
  for (; codec::DecodeLittleEndian<std::uint32_t>(entry) != 0; entry += 4) {
    if (codec::DecodeLittleEndian<std::uint32_t>(entry) == type) return true;
  }
  return false;
}

}  // namespace agentfile

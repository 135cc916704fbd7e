#include "agentfile/PrayFormat.h"

#include <cstring>

namespace agentfile {

std::string BlockHeader::Name() const {
  const void* end = std::memchr(name, '\0', kNameSize);
  std::size_t length = end ? static_cast<const char*>(end) - name : kNameSize;
  return std::string(name, length);
}

std::uint32_t BlockHeader::TypeWord() const {
  return DecodeWord(reinterpret_cast<const unsigned char*>(type));
}

BlockHeader DecodeBlockHeader(const unsigned char* bytes) {
  BlockHeader header;
  std::memcpy(header.type, bytes + kTypeOffset, sizeof header.type);
  std::memcpy(header.name, bytes + kNameOffset, kNameSize);
  header.storedLength = DecodeWord(bytes + kStoredLengthOffset);
  header.fullLength = DecodeWord(bytes + kFullLengthOffset);
  header.flags = DecodeWord(bytes + kFlagsOffset);
  return header;
}

bool IsFileBlockType(std::uint32_t type) {
  const auto* entry = reinterpret_cast<const unsigned char*>(fileBlockTypes);
  for (; DecodeWord(entry) != 0; entry += 4) {
    if (DecodeWord(entry) == type) return true;
  }
  return false;
}

}  // namespace agentfile

#pragma once

// Layout of a compiled agent file: the magic "PRAY" followed by blocks, each a
// 144-byte header and then its stored data. Every integer is 32-bit
// little-endian. Shared by the reader and by whoever builds such files.

#include <cstddef>
#include <cstdint>
#include <string>

namespace agentfile {

// The first four bytes of every compiled agent file.
inline constexpr char kMagic[4] = {'P', 'R', 'A', 'Y'};
inline constexpr std::size_t kMagicSize = 4;

// Block header layout (byte offsets inside the 144 bytes).
inline constexpr std::size_t kBlockHeaderSize = 144;
inline constexpr std::size_t kTypeOffset = 0;
inline constexpr std::size_t kNameOffset = 4;
inline constexpr std::size_t kNameSize = 128;
inline constexpr std::size_t kStoredLengthOffset = 132;
inline constexpr std::size_t kFullLengthOffset = 136;
inline constexpr std::size_t kFlagsOffset = 140;

// The most integer tags a tag block may hold.
inline constexpr std::uint32_t kMaxIntegerTags = 100;

// One block header as read from the file.
struct BlockHeader {
  char type[4] = {};               // four bytes as stored; compared as one word
  char name[kNameSize] = {};       // NUL-padded; may lack a terminator when full
  std::uint32_t storedLength = 0;  // data bytes that follow the header
  std::uint32_t fullLength = 0;    // data length once inflated
  std::uint32_t flags = 0;         // 0: stored plain; else a zlib stream

  // The type's four bytes as a text of exactly four characters (NULs kept).
  std::string TypeText() const { return std::string(type, 4); }
  // The bytes of the name before its first NUL, or all 128 when none.
  std::string Name() const;
  // The type taken as one little-endian word.
  std::uint32_t TypeWord() const;
};

// Decodes a header from exactly kBlockHeaderSize bytes.
BlockHeader DecodeBlockHeader(const unsigned char* bytes);

// The types whose data is the whole contents of a file named by the block
// name, as five four-character types ended by a zero word.
inline constexpr char fileBlockTypes[24] = {'F', 'I', 'L', 'E', 'G', 'L', 'S', 'T', 'C', 'R', 'E', 'A',
                                            'G', 'E', 'N', 'E', 'P', 'H', 'O', 'T', 0,   0,   0,   0};

// True when `type` (one little-endian word) is listed in fileBlockTypes.
// Every byte counts, so "file" in lower case is not a file type.
bool IsFileBlockType(std::uint32_t type);

}  // namespace agentfile

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "agentfile/PrayFormat.h"

namespace agentfile {

// The data of one block, inflated when it was stored compressed. Owns its
// bytes; move-only.
struct BlockData {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t length = 0;    // bytes of data
  std::size_t capacity = 0;  // bytes the buffer has room for (at least `length`)
};

// Gives the data of a block whose stored bytes are `stored` (exactly
// header.storedLength of them): the stored bytes themselves when the flags
// are 0, else the bytes that zlib's one-call uncompress makes of them with
// room for header.fullLength + 2 bytes (inflated by a faster whole-buffer
// decoder, with the same result). Returns nothing when they do not
// inflate (corrupt, larger than the room, a stored length of 0) or when
// memory runs out. Never allocates more than the stored bytes can inflate to,
// whatever the header's full length claims.
std::optional<BlockData> DecodeBlockData(const BlockHeader& header, std::unique_ptr<unsigned char[]> stored);

// Reads a compiled agent file block by block. Owns the open file; move-only.
//
//   AgentFileReader reader;
//   if (!reader.Open(path)) ...; if (!reader.CheckMagic()) ...;
//   BlockHeader header;
//   while (reader.NextHeader(header)) {
//     auto data = reader.ReadBlockData(header);
//     ...
//     if (data) reader.Reuse(std::move(*data));  // optional: its buffer serves again
//   }
//
// Not thread-safe: one thread uses a reader at a time.
class AgentFileReader {
 public:
  AgentFileReader() = default;
  ~AgentFileReader();
  AgentFileReader(const AgentFileReader&) = delete;
  AgentFileReader& operator=(const AgentFileReader&) = delete;
  AgentFileReader(AgentFileReader&& other) noexcept;
  AgentFileReader& operator=(AgentFileReader&& other) noexcept;

  // Opens `path` for reading. False when it cannot be opened or is not a
  // regular file (a directory, a pipe).
  bool Open(const std::string& path);

  // Reads the first four bytes; true when they are the magic "PRAY". The
  // walk starts after them.
  bool CheckMagic();

  // Reads the header at the walk's position into `header` and moves past it.
  // False, leaving `header` alone, when fewer than 144 bytes are left: the
  // walk is over.
  bool NextHeader(BlockHeader& header);

  // Gives the data of the block whose header NextHeader returned last (see
  // DecodeBlockData), or nothing when its stored bytes run past the end of
  // the file or cannot be read or decoded. Either way the walk's position
  // then moves to the next header, right after the stored bytes.
  std::optional<BlockData> ReadBlockData(const BlockHeader& header);

  // Takes back the data of a block the caller is done with, so that its
  // buffer holds the next compressed block's data when it has room: a walk
  // over large blocks then does not touch fresh memory for each one. The
  // reader keeps one such buffer (the largest given back) and the buffer of
  // the largest compressed block's stored bytes.
  void Reuse(BlockData data);

  // The device and inode of the open file, to recognise it under another name.
  std::uint64_t Device() const { return device_; }
  std::uint64_t Inode() const { return inode_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;      // file size in bytes, taken at Open
  std::uint64_t position_ = 0;  // byte offset of the next thing to read
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  std::unique_ptr<unsigned char[]> stored_;  // stored bytes of compressed blocks
  std::size_t storedCapacity_ = 0;           // bytes stored_ has room for
  BlockData spare_;                          // a buffer given back by Reuse

  // Reads exactly `length` bytes at `offset`; false on a short read or error.
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const;
};

}  // namespace agentfile

#include "agentfile/AgentFileReader.h"

#include <fcntl.h>
#if ZOETRIANS_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "codec/DeflateLimits.h"
#include "platform/RegularFile.h"

namespace agentfile {
namespace {

std::unique_ptr<unsigned char[]> Allocate(std::size_t length) {
  try {
    return std::make_unique_for_overwrite<unsigned char[]>(length);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

#if ZOETRIANS_HAVE_LIBDEFLATE
// One whole-buffer decompressor per thread, made on first use and kept.
libdeflate_decompressor* Decompressor() {
  struct Owner {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    ~Owner() { libdeflate_free_decompressor(decompressor); }
  };
  thread_local Owner owner;
  return owner.decompressor;
}
#endif

// Inflates the zlib stream `stored` into `out`, which has room for `room`
// bytes; gives the inflated length, or nothing when the stream is not one
// that zlib's uncompress takes into that room. The whole-buffer decoder does
// the work; whatever it refuses goes to uncompress, the yardstick, so that a
// stream is never refused that uncompress takes. Where libdeflate is not
// packaged (MinGW), uncompress does it all.
std::optional<std::size_t> Inflate(const unsigned char* stored, std::size_t storedLength, unsigned char* out,
                                   std::size_t room) {
#if ZOETRIANS_HAVE_LIBDEFLATE
  if (libdeflate_decompressor* decompressor = Decompressor()) {
    std::size_t length = 0;
    if (libdeflate_zlib_decompress(decompressor, stored, storedLength, out, room, &length) ==
        LIBDEFLATE_SUCCESS)
      return length;
  }
#endif
  uLongf length = room;
  if (uncompress(out, &length, stored, storedLength) != Z_OK) return std::nullopt;
  return length;
}

// Inflates the compressed block `header` whose stored bytes are `stored`
// into `spare`'s buffer when it has room enough, else into fresh memory
// (`spare`'s buffer is let go first). A failed inflate leaves the buffer it
// used in `spare`.
std::optional<BlockData> Inflated(const BlockHeader& header, const unsigned char* stored, BlockData& spare) {
  if (header.storedLength == 0) return std::nullopt;  // no zlib stream is empty
  std::uint64_t room = std::uint64_t{header.fullLength} + 2;
  room = std::min(room, (std::uint64_t{header.storedLength} + 1) * codec::kMaxInflateRatio);
  BlockData out = std::move(spare);
  spare = BlockData{};
  if (!out.bytes || out.capacity < room) {
    out.bytes.reset();
    out.bytes = Allocate(room);
    if (!out.bytes) return std::nullopt;
    out.capacity = room;
  }
  const auto length = Inflate(stored, header.storedLength, out.bytes.get(), room);
  if (!length) {
    spare = std::move(out);
    return std::nullopt;
  }
  out.length = *length;
  return out;
}

}  // namespace

std::optional<BlockData> DecodeBlockData(const BlockHeader& header, std::unique_ptr<unsigned char[]> stored) {
  if (header.flags == 0) return BlockData{std::move(stored), header.storedLength, header.storedLength};
  BlockData none;
  return Inflated(header, stored.get(), none);
}

AgentFileReader::~AgentFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

AgentFileReader::AgentFileReader(AgentFileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      position_(other.position_),
      device_(other.device_),
      inode_(other.inode_),
      stored_(std::move(other.stored_)),
      storedCapacity_(std::exchange(other.storedCapacity_, 0)),
      spare_(std::exchange(other.spare_, BlockData{})) {}

AgentFileReader& AgentFileReader::operator=(AgentFileReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    position_ = other.position_;
    device_ = other.device_;
    inode_ = other.inode_;
    stored_ = std::move(other.stored_);
    storedCapacity_ = std::exchange(other.storedCapacity_, 0);
    spare_ = std::exchange(other.spare_, BlockData{});
  }
  return *this;
}

bool AgentFileReader::Open(const std::string& path) {
  // Only a regular file: a FIFO or a device would block the open or never end.
  int fd = platform::OpenRegularFile(path);
  if (fd < 0) return false;
  struct stat info;
  std::uint64_t device = 0, inode = 0;
  if (::fstat(fd, &info) != 0 || !platform::FileIdOf(fd, device, inode)) {
    ::close(fd);
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  position_ = 0;
  device_ = device;
  inode_ = inode;
  return true;
}

bool AgentFileReader::ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const {
  return platform::ReadAt(fd_, offset, buffer, length);
}

bool AgentFileReader::CheckMagic() {
  unsigned char magic[kMagicSize];
  if (!ReadAt(0, magic, kMagicSize)) return false;
  position_ = kMagicSize;
  return std::memcmp(magic, kMagic, kMagicSize) == 0;
}

bool AgentFileReader::NextHeader(BlockHeader& header) {
  unsigned char bytes[kBlockHeaderSize];
  if (position_ > size_ || size_ - position_ < kBlockHeaderSize) return false;
  if (!ReadAt(position_, bytes, kBlockHeaderSize)) return false;
  header = DecodeBlockHeader(bytes);
  position_ += kBlockHeaderSize;
  return true;
}

std::optional<BlockData> AgentFileReader::ReadBlockData(const BlockHeader& header) {
  std::uint64_t start = position_;
  position_ += header.storedLength;
  // Data that runs past the end of the file is never allocated.
  if (start > size_ || size_ - start < header.storedLength) return std::nullopt;
  if (header.flags == 0) {
    // The stored bytes are the data: they go to the caller.
    auto stored = Allocate(header.storedLength);
    if (!stored || !ReadAt(start, stored.get(), header.storedLength)) return std::nullopt;
    return BlockData{std::move(stored), header.storedLength, header.storedLength};
  }
  // Compressed: the stored bytes are needed only while inflating, in a
  // buffer kept from block to block.
  if (storedCapacity_ < header.storedLength) {
    stored_.reset();
    storedCapacity_ = 0;
    stored_ = Allocate(header.storedLength);
    if (!stored_) return std::nullopt;
    storedCapacity_ = header.storedLength;
  }
  if (!ReadAt(start, stored_.get(), header.storedLength)) return std::nullopt;
  return Inflated(header, stored_.get(), spare_);
}

void AgentFileReader::Reuse(BlockData data) {
  if (data.bytes && data.capacity >= spare_.capacity) spare_ = std::move(data);
}

}  // namespace agentfile

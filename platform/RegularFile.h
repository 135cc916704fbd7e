#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Opens `path` for reading when it names a regular file (a link to one is
// followed). The open never blocks and never takes a controlling terminal:
// a FIFO, a device, a socket or a folder is refused at once instead of
// hanging or streaming without end. Returns the descriptor (close-on-exec,
// the caller closes it) or -1 with errno set: EISDIR for a folder, EINVAL
// for anything else that is not a regular file.
int OpenRegularFile(const std::string& path);

// Where an open file lies: its device (volume) and its number there (inode,
// file index), which together name one file whatever path leads to it.
// False when the system cannot tell.
bool FileIdOf(int fd, std::uint64_t& device, std::uint64_t& number);

// Reads `length` bytes at `offset` of the open file `fd`, whatever its
// current position; false when they cannot all be read.
bool ReadAt(int fd, std::uint64_t offset, void* buffer, std::size_t length);

// How ReadRegularFile ended.
enum class FileRead {
  kRead,        // `content` holds the whole file
  kCannotOpen,  // missing, not allowed, or not a regular file
  kTooLarge,    // larger than the limit (by its size or by what a read gave)
  kReadFailed,  // a read failed part way
};

// Reads the regular file `path` whole into `content`, refusing it when it
// holds more than `limit` bytes: its size is checked before reading, and
// what is read is counted, so a file that grows meanwhile is refused too.
// On kReadFailed `content` keeps what was read before the failure; on
// kCannotOpen and kTooLarge it is empty. On anything but kRead `reason` holds a short
// text saying why ("No such file or directory", "not a regular file",
// "larger than 32 MiB"); the caller adds the path and its own wording.
FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& content,
                         std::string& reason);

// "larger than N MiB" (or "N bytes" below one MiB): the reason given for a
// refused `limit`, for callers that word their own message.
std::string TooLargeText(std::size_t limit);

}  // namespace platform

/*
 * Reads a whole regular file under a byte limit. A file is refused either by the size fstat
 * reports before reading or by counting bytes as they arrive, and the refusal is worded for
 * callers to wrap.
 */
#include "platform/RegularFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::string TooLargeText(std::size_t limit) {
  constexpr std::size_t kMiB = 1024 * 1024;
  if (limit >= kMiB && limit % kMiB == 0) return "larger than " + std::to_string(limit / kMiB) + " MiB";
  return "larger than " + std::to_string(limit) + " bytes";
}

FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& content,
                         std::string& reason) {
  content.clear();
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    reason = errno == EINVAL ? "not a regular file" : std::strerror(errno);
    return FileRead::kCannotOpen;
  }
  struct stat info;
  FileRead result = FileRead::kRead;
  if (::fstat(fd, &info) == 0 && static_cast<unsigned long long>(info.st_size) > limit) {
    result = FileRead::kTooLarge;
  } else {
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        reason = std::strerror(errno);
        result = FileRead::kReadFailed;
        break;
      }
      if (got == 0) break;
      // content never exceeds limit, so the subtraction cannot wrap. A chunk that would pass the
      // limit ends the read, which catches files whose reported size is too small.
      if (static_cast<std::size_t>(got) > limit - content.size()) {
        result = FileRead::kTooLarge;
        break;
      }
      content.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  if (result == FileRead::kTooLarge) {
    content.clear();
    reason = TooLargeText(limit);
  }
  return result;
}

}  // namespace platform

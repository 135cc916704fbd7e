/*
 * Writes one output file through a POSIX descriptor. Create opens the path truncated, but refuses
 * when it already names one of the `keep` identities. Write loops until every byte is out, and
 * Close releases the descriptor. A failed write sets failed_, which stops later writes and makes
 * Close return false; Create clears it again.
 */
#include "agentfile/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace agentfile {

// Device and inode together. Nullopt when stat fails, as for a path that does not exist yet, so a
// new file is never refused.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::Create(const std::string& path, const std::vector<FileIdentity>& keep) {
  if (fd_ >= 0) Close();
  failed_ = false;
  if (path.empty()) return false;
  // Checked before open, so a kept file is never emptied by O_TRUNC.
  if (auto existing = IdentityOf(path);
      existing && std::find(keep.begin(), keep.end(), *existing) != keep.end())
    return false;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool OutputFile::Write(const void* bytes, std::size_t length) {
  const auto* next = static_cast<const unsigned char*>(bytes);
  while (length > 0 && fd_ >= 0 && !failed_) {
    ssize_t written = ::write(fd_, next, length);
    // A signal that interrupts the call is retried; a zero count or any other error is a failure,
    // since the loop could not advance.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      break;
    }
    next += written;
    length -= static_cast<std::size_t>(written);
  }
  return fd_ >= 0 && !failed_;
}

bool OutputFile::Close() {
  if (fd_ < 0) return false;
  // fd_ is reset even when close fails, so a second Close returns false instead of closing the
  // descriptor again.
  bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed && !failed_;
}

}  // namespace agentfile

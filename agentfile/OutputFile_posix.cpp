#include "agentfile/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace agentfile {

OutputFile::~OutputFile() {
  if (fd_ >= 0) Close();
}

namespace {

FileIdentity IdentityOf(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Closes a descriptor when it goes out of scope.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

bool OutputFile::Create(const std::string& directory, const std::string& relative,
                        const std::vector<FileIdentity>& keep) {
  if (fd_ >= 0) Close();
  failed_ = false;
  if (relative.empty()) return false;
  ScopedFd folder(::open(directory.empty() ? "." : directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  // Down the folders of `relative` one at a time, none of them a link.
  std::size_t start = 0;
  for (std::size_t slash; (slash = relative.find('/', start)) != std::string::npos; start = slash + 1) {
    const std::string part = relative.substr(start, slash - start);
    if (part.empty() || part == ".") continue;
    folder.reset(::openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) return false;
  }
  const std::string name = relative.substr(start);
  struct stat info;
  if (::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      std::find(keep.begin(), keep.end(), IdentityOf(info)) != keep.end())
    return false;
  // O_NONBLOCK: a FIFO there must not hold the open up until a reader comes.
  // Only a regular file is written, and it is not truncated here: the new
  // bytes go over the old ones and Close cuts the file to the bytes written.
  // Rewriting a file's pages in place costs far less than freeing them all
  // and taking fresh ones, and what the file holds once closed is the same.
  ScopedFd file(::openat(folder.get(), name.c_str(),
                         O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
  fd_ = file.release();
  cutAtClose_ = true;
  written_ = 0;
  return true;
}

bool OutputFile::CreateAsNamed(const std::string& path, const std::vector<FileIdentity>& keep) {
  if (fd_ >= 0) Close();
  failed_ = false;
  struct stat info;
  if (path.empty() || (::stat(path.c_str(), &info) == 0 &&
                       std::find(keep.begin(), keep.end(), IdentityOf(info)) != keep.end()))
    return false;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  cutAtClose_ = false;  // a device cannot be cut
  return fd_ >= 0;
}

FileIdentity OutputFile::Identity() const {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return FileIdentity{};
  return IdentityOf(info);
}

bool OutputFile::Write(const void* bytes, std::size_t length) {
  const auto* next = static_cast<const unsigned char*>(bytes);
  while (length > 0 && fd_ >= 0 && !failed_) {
    ssize_t written = ::write(fd_, next, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      break;
    }
    next += written;
    written_ += static_cast<std::uint64_t>(written);
    length -= static_cast<std::size_t>(written);
  }
  return fd_ >= 0 && !failed_;
}

bool OutputFile::Close() {
  if (fd_ < 0) return false;
  // Whatever was there before beyond the bytes written goes, whether the
  // writing succeeded or not.
  if (cutAtClose_ && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) failed_ = true;
  bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed && !failed_;
}

}  // namespace agentfile

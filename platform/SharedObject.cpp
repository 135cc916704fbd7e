#include "platform/SharedObject.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr size_t kMaxSystemName = 255;  // NAME_MAX of the shared-memory file system
constexpr size_t kPopulateLimit = 64 * 1024;  // largest object mapped with MAP_POPULATE

// The effective user id, asked once: every object name holds it and every
// open checks it, so a connection would otherwise ask eight times.
uid_t EffectiveUser() {
  static const uid_t uid = ::geteuid();
  return uid;
}

}  // namespace

bool SharedObjectName(const std::string& objectName, std::string& systemName) {
  if (objectName.find('/') != std::string::npos || objectName.find('\0') != std::string::npos)
    return false;
  std::string name = "/zoetrians." + std::to_string(EffectiveUser()) + "." + objectName;
  if (name.size() - 1 > kMaxSystemName) return false;  // the leading '/' is not part of the file name
  systemName = std::move(name);
  return true;
}

bool IsOwnedBy(const struct stat& info, uid_t owner) {
  return S_ISREG(info.st_mode) && info.st_uid == owner;
}

void RemoveSharedObject(const std::string& objectName) {
  std::string name;
  if (SharedObjectName(objectName, name)) ::shm_unlink(name.c_str());
}

SharedObject::SharedObject(SharedObject&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

SharedObject& SharedObject::operator=(SharedObject&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool SharedObject::Create(const std::string& objectName, size_t size, std::string& error) {
  Close();
  std::string name;
  if (!SharedObjectName(objectName, name)) {
    error = "invalid object name \"" + objectName + "\" (it holds '/' or is too long)";
    return false;
  }
  if (size == 0) {
    error = "object " + objectName + " cannot be empty";
    return false;
  }
  ::shm_unlink(name.c_str());  // a stale object of a creator that died
  int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot create " + name + ": " + std::strerror(errno);
    return false;
  }
  if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    error = "cannot size " + name + ": " + std::strerror(errno);
    ::close(fd);
    ::shm_unlink(name.c_str());
    return false;
  }
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (data == MAP_FAILED) {
    error = "cannot map " + name + ": " + std::strerror(errno);
    ::shm_unlink(name.c_str());
    return false;
  }
  data_ = data;
  size_ = size;
  return true;
}

bool SharedObject::OpenDescriptor(const std::string& objectName, size_t minSize) {
  Close();
  std::string name;
  if (!SharedObjectName(objectName, name)) return false;
  int fd = ::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !IsOwnedBy(info, EffectiveUser()) || info.st_size <= 0 ||
      static_cast<size_t>(info.st_size) < minSize) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<size_t>(info.st_size);
  return true;
}

bool SharedObject::Map() {
  if (fd_ < 0 || data_ != nullptr) return data_ != nullptr;
  // Small objects are mapped with their pages in place: a client maps them
  // afresh for every request, and a page fault costs far more than the
  // mapping of a few pages. Large ones are left to fault in as used.
  const int populate = size_ <= kPopulateLimit ? MAP_POPULATE : 0;
  void* data = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED | populate, fd_, 0);
  if (data == MAP_FAILED) return false;
  data_ = data;
  return true;
}

bool SharedObject::Open(const std::string& objectName, size_t minSize) {
  if (!OpenDescriptor(objectName, minSize)) return false;
  const bool mapped = Map();
  ::close(std::exchange(fd_, -1));
  if (!mapped) size_ = 0;
  return mapped;
}

void SharedObject::Unmap() {
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
}

void SharedObject::Close() {
  Unmap();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

}  // namespace platform

#include "platform/SharedObject.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

namespace platform {

namespace {

constexpr size_t kMaxFileName = 255;          // NAME_MAX
constexpr size_t kPopulateLimit = 64 * 1024;  // largest object mapped with MAP_POPULATE
constexpr size_t kIdSize = sizeof(uint64_t);  // the instance id at the end of every object

// The effective user id, asked once: every open checks it.
uid_t EffectiveUser() {
  static const uid_t uid = ::geteuid();
  return uid;
}

// The folder when XDG_RUNTIME_DIR is not set (or not an absolute path): a
// tmpfs, as the runtime folder is.
std::string FallbackFolder() { return "/dev/shm/zoetrians-" + std::to_string(EffectiveUser()); }

std::string FolderPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/zoetrians";
  return FallbackFolder();
}

// Temporary objects are named ".new.<creator's pid>.<random>"; Prepare
// takes the creator's lock on one before anything else. A name made by
// an earlier scheme, ".new.<pid>.<n>", counts as a temporary object too.
constexpr char kTemporaryPrefix[] = ".new.";
// A temporary object that nobody locks and that is older than this is a
// leftover even when a process of its creator's id runs (the id reused).
constexpr time_t kLeftoverAge = 60;  // seconds

std::string Mode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

std::string RuntimeFolderNote() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] == '/') return "";
  return std::string("XDG_RUNTIME_DIR is set to \"") + runtime + "\", which is not an absolute path, so " +
         FallbackFolder() + " is used instead";
}

bool CheckObjectFolder(const struct stat& info, uid_t owner, const std::string& folder, std::string& error) {
  // Only its owner can remove a name from a shared sticky folder such as
  // /dev/shm; anyone else needs a folder of their own.
  const std::string ownFolder = "set XDG_RUNTIME_DIR to a folder of your own with mode 0700 (mkdir -m 700 DIR)";
  const std::string remedy = info.st_uid == owner ? "remove it or " + ownFolder : ownFolder;
  if (S_ISLNK(info.st_mode)) {
    error = "the engine objects' folder " + folder + " is a symbolic link; " + remedy;
  } else if (!S_ISDIR(info.st_mode)) {
    error = "the engine objects' folder " + folder + " is not a folder; " + remedy;
  } else if (info.st_uid != owner) {
    error = "the engine objects' folder " + folder + " belongs to user " + std::to_string(info.st_uid) +
            ", not to you (user " + std::to_string(owner) + "); " + remedy;
  } else if ((info.st_mode & 077) != 0) {
    error = "the engine objects' folder " + folder + " is open to others (mode " + Mode(info.st_mode) +
            "); it must be 0700 (chmod 700 " + folder + ")";
  } else {
    return true;
  }
  return false;
}

namespace {

// Looks at the folder (making it when missing) and checks it; its lstat goes
// to `info`.
bool CheckedFolder(std::string& folder, struct stat& info, std::string& error) {
  folder = FolderPath();
  bool usable;
  if (::lstat(folder.c_str(), &info) != 0 &&
      (errno != ENOENT || (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ||
       ::lstat(folder.c_str(), &info) != 0)) {
    error = "cannot make the engine objects' folder " + folder + ": " + std::strerror(errno);
    usable = false;
  } else {
    usable = CheckObjectFolder(info, EffectiveUser(), folder, error);
  }
  if (usable) return true;
  if (const std::string note = RuntimeFolderNote(); !note.empty()) error += " (" + note + ")";
  return false;
}

bool ValidObjectName(const std::string& objectName) {
  return !objectName.empty() && objectName.size() <= kMaxFileName &&
         objectName.find('/') == std::string::npos && objectName.find('\0') == std::string::npos;
}

}  // namespace

bool ObjectFolder(std::string& folder, std::string& error) {
  struct stat info;
  return CheckedFolder(folder, info, error);
}

std::string ObjectFolderProblem() {
  std::string folder, error;
  return ObjectFolder(folder, error) ? RuntimeFolderNote() : error;
}

bool OpenObjectFolder(ObjectFolderHandle& folder, std::string& error) {
  // One descriptor per folder for the whole process: a client connects
  // afresh for every request, and opening the folder each time would cost
  // as much as the check. The check itself is made every time; the
  // descriptor is exchanged when the folder is no longer the one it names.
  // A replaced descriptor stays open, since another thread may still use it.
  static std::mutex lock;
  static std::string cachedPath;
  static dev_t cachedDevice = 0;
  static ino_t cachedInode = 0;
  static int cachedFd = -1;
  struct stat info;
  if (!CheckedFolder(folder.path, info, error)) return false;
  std::lock_guard<std::mutex> guard(lock);
  if (cachedFd < 0 || cachedPath != folder.path || cachedDevice != info.st_dev ||
      cachedInode != info.st_ino) {
    const int fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened;
    if (fd < 0 || ::fstat(fd, &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
      error = "cannot open the engine objects' folder " + folder.path + ": " +
              (fd < 0 ? std::strerror(errno) : "it changed while it was opened");
      if (fd >= 0) ::close(fd);
      return false;
    }
    cachedFd = fd;
    cachedPath = folder.path;
    cachedDevice = info.st_dev;
    cachedInode = info.st_ino;
  }
  folder.fd = cachedFd;
  return true;
}

bool SharedObjectPath(const std::string& objectName, std::string& path, std::string& error) {
  if (!ValidObjectName(objectName)) {
    error = "invalid object name \"" + objectName + "\" (empty, too long, or holding '/')";
    return false;
  }
  std::string folder;
  if (!ObjectFolder(folder, error)) return false;
  path = folder + "/" + objectName;
  return true;
}

bool IsOwnedBy(const struct stat& info, uid_t owner) { return S_ISREG(info.st_mode) && info.st_uid == owner; }

void RemoveSharedObject(const std::string& objectName) {
  std::string path, error;
  if (SharedObjectPath(objectName, path, error)) ::unlink(path.c_str());
}

uint64_t NewInstanceId() {
  uint64_t id = 0;
  if (::getrandom(&id, sizeof id, 0) != static_cast<ssize_t>(sizeof id)) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    id = (static_cast<uint64_t>(now.tv_sec) << 32) ^ static_cast<uint64_t>(now.tv_nsec) ^
         (static_cast<uint64_t>(::getpid()) << 16);
  }
  return id;
}

bool SharedObject::isOpen() const { return fd_ >= 0 || data_ != nullptr; }

SharedObject::SharedObject(SharedObject&& other) noexcept { *this = std::move(other); }

SharedObject& SharedObject::operator=(SharedObject&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    instance_ = std::exchange(other.instance_, 0);
    device_ = std::exchange(other.device_, 0);
    inode_ = std::exchange(other.inode_, 0);
    lockedForLife_ = std::exchange(other.lockedForLife_, false);
    path_ = std::move(other.path_);
    tempPath_ = std::move(other.tempPath_);
    other.path_.clear();
    other.tempPath_.clear();
  }
  return *this;
}

bool SharedObject::Prepare(const std::string& objectName, size_t size, uint64_t instance,
                           std::string& error) {
  Close();
  std::string path;
  if (!SharedObjectPath(objectName, path, error)) return false;
  if (size == 0) {
    error = "object " + objectName + " cannot be empty";
    return false;
  }
  // A temporary name of its own in the same folder, so that Publish can
  // rename it over an old object in one step. Its random part is what no
  // leftover can hold, even one of a process that had this one's id; its
  // lock tells a cleaning engine that its creator still runs.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    char random[17];
    std::snprintf(random, sizeof random, "%016llx", static_cast<unsigned long long>(NewInstanceId()));
    temp = folder + kTemporaryPrefix + std::to_string(::getpid()) + "." + random;
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = "cannot create " + temp + " (to become " + path + "): " + std::strerror(errno);
    return false;
  }
  ::flock(fd, LOCK_EX | LOCK_NB);
  void* data = MAP_FAILED;
  struct stat info;
  if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, static_cast<off_t>(size + kIdSize)) != 0 ||
      ::fstat(fd, &info) != 0 ||
      (data = ::mmap(nullptr, size + kIdSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) == MAP_FAILED) {
    error = "cannot set up " + path + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  std::memcpy(static_cast<char*>(data) + size, &instance, kIdSize);
  fd_ = fd;
  data_ = data;
  size_ = size;
  instance_ = instance;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  path_ = std::move(path);
  tempPath_ = temp;
  return true;
}

bool SharedObject::Publish(std::string& error) {
  if (tempPath_.empty()) return isOpen();
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    error = "cannot rename " + tempPath_ + " to " + path_ + ": " + std::strerror(errno);
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
    Close();
    return false;
  }
  tempPath_.clear();
  // The lock taken in Prepare only marked the temporary object as in use.
  if (!lockedForLife_) ::flock(fd_, LOCK_UN);
  return true;
}

bool SharedObject::Create(const std::string& objectName, size_t size, std::string& error, uint64_t instance) {
  return Prepare(objectName, size, instance, error) && Publish(error);
}

bool SharedObject::OpenDescriptor(const std::string& objectName, size_t minSize) {
  ObjectFolderHandle folder;
  std::string error;
  return OpenObjectFolder(folder, error) && OpenDescriptor(folder, objectName, minSize);
}

bool SharedObject::OpenDescriptor(const ObjectFolderHandle& folder, const std::string& objectName,
                                  size_t minSize) {
  Close();
  if (folder.fd < 0 || !ValidObjectName(objectName)) return false;
  int fd = ::openat(folder.fd, objectName.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !IsOwnedBy(info, EffectiveUser()) ||
      static_cast<size_t>(info.st_size) <= kIdSize || static_cast<size_t>(info.st_size) - kIdSize < minSize) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<size_t>(info.st_size) - kIdSize;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  path_ = folder.path + "/" + objectName;
  return true;
}

bool SharedObject::Map() {
  if (fd_ < 0 || data_ != nullptr) return data_ != nullptr;
  // Small objects are mapped with their pages in place: a client maps them
  // afresh for every request, and a page fault costs far more than the
  // mapping of a few pages. Large ones are left to fault in as used.
  const int populate = size_ <= kPopulateLimit ? MAP_POPULATE : 0;
  void* data = ::mmap(nullptr, size_ + kIdSize, PROT_READ | PROT_WRITE, MAP_SHARED | populate, fd_, 0);
  if (data == MAP_FAILED) return false;
  data_ = data;
  std::memcpy(&instance_, static_cast<char*>(data) + size_, kIdSize);
  return true;
}

bool SharedObject::Open(const std::string& objectName, size_t minSize) {
  ObjectFolderHandle folder;
  std::string error;
  return OpenObjectFolder(folder, error) && Open(folder, objectName, minSize);
}

bool SharedObject::Open(const ObjectFolderHandle& folder, const std::string& objectName, size_t minSize) {
  if (!OpenDescriptor(folder, objectName, minSize)) return false;
  const bool mapped = Map();
  ::close(std::exchange(fd_, -1));
  if (!mapped) Close();
  return mapped;
}

void SharedObject::Unmap() {
  if (data_ != nullptr) ::munmap(data_, size_ + kIdSize);
  data_ = nullptr;
}

void SharedObject::Close() {
  Unmap();
  if (fd_ >= 0) ::close(fd_);
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());  // prepared, never published
  fd_ = -1;
  size_ = 0;
  instance_ = 0;
  device_ = 0;
  inode_ = 0;
  path_.clear();
  tempPath_.clear();
  lockedForLife_ = false;
}

bool SharedObject::LockExclusive() {
  lockedForLife_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  return lockedForLife_;
}

void RemoveLeftoverObjects() {
  std::string folder, error;
  if (!ObjectFolder(folder, error)) return;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kTemporaryPrefix)) continue;
    const int fd = ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // Its creator's lock stands while the creator runs. Without it, the
    // object is left over when no process has the creator's id, or when
    // it is too old to be one that its creator has not locked yet.
    struct stat info;
    const pid_t creator = static_cast<pid_t>(
        std::strtol(std::string(name.substr(std::strlen(kTemporaryPrefix))).c_str(), nullptr, 10));
    const bool leftover = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 &&
                          info.st_uid == EffectiveUser() &&
                          (creator <= 0 || (::kill(creator, 0) != 0 && errno == ESRCH) ||
                           now - info.st_mtime > kLeftoverAge);
    if (leftover) ::unlinkat(::dirfd(listing), entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(listing);
}

bool SharedObject::IsLockedElsewhere() const {
  if (fd_ < 0) return false;
  // A shared lock is refused exactly while someone holds the exclusive one;
  // when it is granted, nobody did, and it is dropped again at once.
  if (::flock(fd_, LOCK_SH | LOCK_NB) == 0) {
    ::flock(fd_, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

bool SharedObject::StillNamed() const {
  if (path_.empty()) return false;
  struct stat info;
  return ::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

ObjectFolderLock::ObjectFolderLock(std::string& error) {
  std::string folder;
  if (!ObjectFolder(folder, error)) return;
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) {
    error = "cannot open the engine objects' folder " + folder + ": " + std::strerror(errno);
    return;
  }
  int rc;
  while ((rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    error = "cannot lock the engine objects' folder " + folder + ": " + std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
  }
}

ObjectFolderLock::~ObjectFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform

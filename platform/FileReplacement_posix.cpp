/*
 * Writes a file by filling a hidden, randomly named temporary beside the target, then syncing it
 * and renaming it over the target. Begin opens the temporary exclusively, Write keeps the first
 * error in failure_, and Commit reports that error or its own and removes the temporary on
 * failure. Discard, run by the destructor, removes a temporary that was never committed.
 * RemoveLeftoverReplacements finds leftovers by the name shape that SplitTarget and RandomPart
 * produce.
 */
#include "platform/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

constexpr int kRandomDigits = 16;
constexpr char kSuffix[] = ".tmp";
constexpr int kNameAttempts = 16;  // fresh random names tried before giving up

// kRandomDigits hex digits nobody can guess ahead.
std::string RandomPart() {
  std::uint64_t value = 0;
  // When getrandom cannot fill all eight bytes, the monotonic clock and the process id are mixed
  // into the value.
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    value ^= (static_cast<std::uint64_t>(now.tv_sec) << 30) ^ static_cast<std::uint64_t>(now.tv_nsec) ^
             (static_cast<std::uint64_t>(::getpid()) << 44);
  }
  char text[kRandomDigits + 1];
  // Always 16 lower-case hex digits, zero-padded, so 0xab gives "00000000000000ab".
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The folder part of `target` ("" or ending in '/') and the prefix of its
// temporary files' names (".name.").
void SplitTarget(const std::string& target, std::string& folder, std::string& prefix) {
  // "out/data.bin" gives folder "out/" and prefix ".data.bin."; a bare name gives folder "".
  const std::size_t slash = target.rfind('/');
  folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  // Cut short so that the whole name stays within NAME_MAX.
  prefix = "." + (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200) + ".";
}

}  // namespace

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  fd_ = -1;
  temporary_.clear();
}

bool FileReplacement::Begin(const std::string& target, std::string& reason, mode_t mode) {
  Discard();
  failure_ = 0;
  target_ = target;
  if (target.empty() || target.back() == '/') {
    reason = std::strerror(EISDIR);
    return false;
  }
  // "folder/.name.<random>.tmp": hidden, in the target's folder, so that
  // the rename stays within one file system.
  std::string folder, prefix;
  SplitTarget(target, folder, prefix);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string temporary = folder + prefix + RandomPart() + kSuffix;
    // O_EXCL makes the call fail on any existing name, a link included. EEXIST therefore leads to
    // a fresh random name, while any other error, such as ENOENT for a missing folder, ends the
    // attempts.
    fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      temporary_ = std::move(temporary);
      return true;
    }
    if (errno != EEXIST) break;
  }
  reason = std::strerror(errno);
  return false;
}

bool FileReplacement::Write(std::string_view bytes) {
  while (!bytes.empty() && fd_ >= 0 && failure_ == 0) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that returns 0 bytes is taken as a full disk. The kept failure stops every later
      // Write.
      failure_ = written < 0 ? errno : ENOSPC;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return fd_ >= 0 && failure_ == 0;
}

bool FileReplacement::Commit(std::string& reason) {
  if (fd_ < 0) {
    reason = std::strerror(EBADF);
    return false;
  }
  int failure = failure_;
  // The data is synced before the rename puts it in place. A failed close counts as a failure too.
  if (failure == 0 && ::fsync(fd_) != 0) failure = errno;
  if (::close(fd_) != 0 && failure == 0) failure = errno;
  // Cleared so that Discard below only unlinks the file and does not close the descriptor again.
  fd_ = -1;
  if (failure == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) failure = errno;
  if (failure != 0) {
    reason = std::strerror(failure);
    Discard();
    return false;
  }
  // The temporary name now belongs to the target, so it is forgotten and the destructor cannot
  // unlink the new file.
  temporary_.clear();
  return true;
}

void RemoveLeftoverReplacements(const std::string& target) {
  std::string folder, prefix;
  SplitTarget(target, folder, prefix);
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return;
  // The name shape Begin creates: the prefix, 16 lower-case hex digits, then ".tmp".
  const std::size_t length = prefix.size() + kRandomDigits + std::strlen(kSuffix);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.size() == length && name.starts_with(prefix) && name.ends_with(kSuffix) &&
        name.substr(prefix.size(), kRandomDigits).find_first_not_of("0123456789abcdef") == std::string_view::npos)
      ::unlinkat(::dirfd(listing), entry->d_name, 0);
  }
  ::closedir(listing);
}

bool ReplaceFile(const std::string& target, std::string_view bytes, std::string& reason, mode_t mode) {
  FileReplacement file;
  if (!file.Begin(target, reason, mode)) return false;
  file.Write(bytes);  // a failure is told by Commit
  return file.Commit(reason);
}

// stat follows links. The same device and inode mean one file, and a missing path gives false.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace platform

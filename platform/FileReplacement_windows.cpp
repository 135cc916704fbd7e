/*
 * Replaces a file on Windows the same way: a hidden temporary with a random name is opened
 * exclusively beside the target, written, flushed with _commit and moved over the target with
 * MoveFileExA. Paths may use either '\' or '/'. Leftovers are found through a FindFirstFileA
 * pattern. SameFile compares the volume serial number and the file index.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/FileReplacement.h"
#include "platform/WindowsHandle.h"

// <windows.h> names one of its own calls ReplaceFile (a macro for
// ReplaceFileA); ours is meant here.
#undef ReplaceFile

namespace platform {

namespace {

constexpr char kSuffix[] = ".tmp";
constexpr int kNameAttempts = 16;
constexpr std::size_t kRandomDigits = 16;

std::string RandomPart() {
  std::random_device source;
  // The first draw is shifted up 32 bits and XORed with a second draw, then printed as 16
  // zero-padded hex digits.
  const unsigned long long value = (static_cast<unsigned long long>(source()) << 32) ^ source();
  char text[kRandomDigits + 1];
  std::snprintf(text, sizeof text, "%016llx", value);
  return text;
}

// The folder part of `target` (with its separator) and ".<name>." for the
// temporary files beside it.
void SplitTarget(const std::string& target, std::string& folder, std::string& prefix) {
  // Either separator splits the path, so "out\data.bin" gives folder "out\" and prefix
  // ".data.bin.".
  const std::size_t slash = target.find_last_of("\\/");
  folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  prefix = "." + (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200) + ".";
}

bool IdOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  // Access 0 with backup semantics opens folders as well as files, and the sharing flags let it
  // open a file that others hold open.
  HANDLE file = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  return known;
}

}  // namespace

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
  if (fd_ >= 0) ::_close(fd_);
  if (!temporary_.empty()) ::_unlink(temporary_.c_str());
  fd_ = -1;
  temporary_.clear();
}

bool FileReplacement::Begin(const std::string& target, std::string& reason, mode_t /*mode*/) {
  Discard();
  failure_ = 0;
  target_ = target;
  if (target.empty() || target.back() == '/' || target.back() == '\\') {
    reason = std::strerror(EISDIR);
    return false;
  }
  std::string folder, prefix;
  SplitTarget(target, folder, prefix);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string temporary = folder + prefix + RandomPart() + kSuffix;
    // _O_BINARY writes the bytes without CR LF translation, and _O_NOINHERIT keeps the descriptor
    // from child processes. _O_EXCL fails with EEXIST on a name already taken, so another random
    // name is tried.
    fd_ = ::_open(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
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
    // _write takes an unsigned count and returns an int, so each call writes at most 0x40000000
    // bytes; 3 GiB takes three calls.
    const unsigned chunk = bytes.size() > 0x40000000 ? 0x40000000u : static_cast<unsigned>(bytes.size());
    const int written = ::_write(fd_, bytes.data(), chunk);
    // A write of 0 bytes counts as a full disk, and the first failure is kept for Commit.
    if (written <= 0) {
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
  // _commit flushes the file to disk before it is moved into place. A failed close counts as a
  // failure too.
  if (failure == 0 && ::_commit(fd_) != 0) failure = errno;
  if (::_close(fd_) != 0 && failure == 0) failure = errno;
  fd_ = -1;
  // Replaces the target in one step, as rename does on POSIX.
  if (failure == 0 && !::MoveFileExA(temporary_.c_str(), target_.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // A folder in the target's place is named as the reason.
    failure = IsFolder(target_) ? EISDIR : EACCES;
  }
  if (failure != 0) {
    reason = std::strerror(failure);
    Discard();
    return false;
  }
  // Forgotten so that the destructor does not delete the file now standing at the target's name.
  temporary_.clear();
  return true;
}

void RemoveLeftoverReplacements(const std::string& target) {
  std::string folder, prefix;
  SplitTarget(target, folder, prefix);
  WIN32_FIND_DATAA found;
  // The pattern picks out names of the form prefix*.tmp. The length and lower-case hex checks
  // below then keep only names Begin could have made.
  HANDLE search = ::FindFirstFileA((folder + prefix + "*" + kSuffix).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const std::size_t length = prefix.size() + kRandomDigits + std::strlen(kSuffix);
  do {
    const std::string_view name = found.cFileName;
    if (name.size() == length &&
        name.substr(prefix.size(), kRandomDigits).find_first_not_of("0123456789abcdef") == std::string_view::npos)
      ::DeleteFileA((folder + found.cFileName).c_str());
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
}

bool ReplaceFile(const std::string& target, std::string_view bytes, std::string& reason, mode_t mode) {
  FileReplacement file;
  if (!file.Begin(target, reason, mode)) return false;
  file.Write(bytes);  // a failure is told by Commit
  return file.Commit(reason);
}

// Both paths must open. Equal volume serial numbers and file indexes mean one file, so a hard link
// matches its original.
bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return IdOf(a, first) && IdOf(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace platform

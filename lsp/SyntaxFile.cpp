/*
 * Keeps the syntax description loaded from one path on disk. Open records the path and loads it;
 * Refresh compares a stamp of existence, modification time, size and inode, and reloads only when
 * the stamp differs. Failures fill a message for the client.
 */
#include "lsp/SyntaxFile.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "lsp/LspTexts.h"

namespace lsp {

SyntaxFile::Stamp SyntaxFile::StampOf(const std::string& path) {
  Stamp stamp;
  struct stat info {};
  // When stat fails, the stamp is returned as constructed, without exists set.
  if (::stat(path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  // The file clock's own ticks (nanoseconds), on every system.
  std::error_code ignored;
  stamp.modified = static_cast<std::int64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::filesystem::last_write_time(path, ignored).time_since_epoch())
          .count());
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  return stamp;
}

bool SyntaxFile::Load(std::string& message) {
  // The stamp is taken before loading, so a file that fails to load is not retried until it
  // changes again.
  stamp_ = StampOf(path_);
  std::string error;
  // A failed load leaves the description as it was.
  if (description_.Load(path_, error)) {
    loaded_ = true;
    return true;
  }
  message = texts::kSyntaxLoadFailed + path_ + ": " + error + texts::kCheckingOff;
  return false;
}

bool SyntaxFile::Open(const std::string& path, std::string& message) {
  path_ = path;
  return Load(message);
}

SyntaxFile::Change SyntaxFile::Refresh(std::string& message) {
  // An empty path means Open was never called, so there is nothing to refresh.
  if (path_.empty() || StampOf(path_) == stamp_) return Change::kNone;
  return Load(message) ? Change::kReloaded : Change::kFailed;
}

}  // namespace lsp

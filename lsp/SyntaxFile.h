#pragma once

#include <cstdint>
#include <string>

#include "archive/SyntaxDescription.h"

namespace lsp {

// The syntax description the server checks against, and the file it comes
// from. The file is read again when its modification time, size or inode
// changes; Refresh looks (one stat) and is called on every change of a
// document, so no thread watches the file.
//
// `description` must outlive this object; it is changed only by a load
// that succeeds (a failed load leaves it as it was).
class SyntaxFile {
 public:
  explicit SyntaxFile(archive::SyntaxDescription& description) : description_(description) {}
  SyntaxFile(const SyntaxFile&) = delete;
  SyntaxFile& operator=(const SyntaxFile&) = delete;

  // Loads `path`. Returns true when it loaded; else false with the text to
  // show the user in `message` (the path and the reason).
  bool Open(const std::string& path, std::string& message);

  enum class Change {
    kNone,      // the file is as it was at the last attempt (or there is no path)
    kReloaded,  // the file changed and loaded
    kFailed,    // the file changed and did not load; `message` says why
  };
  // Loads the file again when it changed since the last attempt.
  Change Refresh(std::string& message);

  // True once a load has succeeded (the description then holds the last
  // good file, even if a later change failed to load).
  bool loaded() const { return loaded_; }
  const std::string& path() const { return path_; }

 private:
  struct Stamp {
    bool exists = false;
    std::int64_t modified = 0;  // nanoseconds since the epoch
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::string& path);
  bool Load(std::string& message);

  archive::SyntaxDescription& description_;
  std::string path_;  // empty until Open
  Stamp stamp_;       // the file as it was at the last attempt
  bool loaded_ = false;
};

}  // namespace lsp

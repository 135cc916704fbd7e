#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A file written anew beside its target and put in its place in one step,
// the one way the programs create the files they are asked to write.
//
// Begin creates a temporary file of a name nobody can have prepared: it is
// made with O_EXCL and O_NOFOLLOW in the target's own folder, with a random
// part, so a link or file that someone planted there is never followed nor
// written. Commit writes it to the disk and renames it over the target
// (a link at the target's name is replaced, not followed). On every failure
// the temporary file is removed, and the object's destructor removes one
// that was never committed. Not copyable.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the temporary file for `target` with permissions `mode` (less
  // the umask). False with the system's reason in `reason` when it cannot.
  bool Begin(const std::string& target, std::string& reason, mode_t mode = 0666);

  // The temporary file's descriptor (for fchmod, say), -1 when none is open.
  int descriptor() const { return fd_; }

  // Writes all of `bytes`; false when they could not all be written (the
  // reason is kept for Commit).
  bool Write(std::string_view bytes);

  // Syncs, closes and renames the temporary file over the target. False
  // with the system's reason in `reason` when that, or an earlier Write,
  // failed; the target is then as it was and the temporary file is gone.
  bool Commit(std::string& reason);

 private:
  void Discard();

  int fd_ = -1;
  int failure_ = 0;    // errno of the first failed Write
  std::string target_;
  std::string temporary_;
};

// Removes the temporary files that replacements of `target` left behind
// when their writer was killed before Commit. Only for a caller that knows
// no other writer of `target` is at work (one that holds a lock all of
// them take); anything else would lose another writer's file.
void RemoveLeftoverReplacements(const std::string& target);

// Replaces the file `target` with `bytes` through a FileReplacement. False
// with the system's reason in `reason` when it cannot.
bool ReplaceFile(const std::string& target, std::string_view bytes, std::string& reason, mode_t mode = 0666);

// True when `a` and `b` lead to one existing file (links followed), so
// writing the one would destroy the other.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace platform

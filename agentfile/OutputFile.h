#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace agentfile {

// Names one file whatever path leads to it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file that `path` names (links followed), or nothing
// when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// A file created anew (replacing one of the same name) and written in binary
// mode, bytes unchanged. Closed by Close or, at the latest, by the
// destructor. Not copyable.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates `path`. False when it cannot be created, or when it names one of
  // `keep` (the files being read or written by this run), which are then left
  // untouched.
  bool Create(const std::string& path, const std::vector<FileIdentity>& keep);

  // Writes all `length` bytes; false when they could not all be written.
  bool Write(const void* bytes, std::size_t length);
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }

  // Closes the file; false when it was not open or a write or the close failed.
  bool Close();

 private:
  int fd_ = -1;
  bool failed_ = false;  // a write failed since Create
};

}  // namespace agentfile

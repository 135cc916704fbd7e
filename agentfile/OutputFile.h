#pragma once

#include <cstddef>
#include <cstdint>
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

// A file created anew (replacing the contents of one of the same name) and
// written in binary mode, bytes unchanged. Closed by Close or, at the
// latest, by the destructor; once closed, the file holds exactly the bytes
// written, even after a failed write. Not copyable.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates `relative` ('/'-separated, without "..") inside `directory` (""
  // for the current folder; links in `directory` itself are followed). No
  // symbolic link below `directory` is followed, neither a folder on the way
  // nor the file itself, and only a regular file is ever written: a link, a
  // FIFO or a device there makes the creation fail and is left as it is.
  // False as well when the file names one of `keep` (the files being read or
  // written by this run), which is then left untouched.
  bool Create(const std::string& directory, const std::string& relative,
              const std::vector<FileIdentity>& keep);

  // Creates the file that the user named as `path` on the command line, as
  // named: links are followed and any kind of file is taken (a device such
  // as /dev/stdout, too). False when it cannot be opened, or when it names
  // one of `keep`, which is then left untouched.
  bool CreateAsNamed(const std::string& path, const std::vector<FileIdentity>& keep);

  // The identity of the file that Create made; only while it is open.
  FileIdentity Identity() const;

  // Writes all `length` bytes; false when they could not all be written.
  bool Write(const void* bytes, std::size_t length);
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }

  // Closes the file; false when it was not open or a write or the close failed.
  bool Close();

 private:
  int fd_ = -1;
  bool failed_ = false;        // a write failed since Create
  bool cutAtClose_ = false;    // the file is cut to `written_` bytes when closed
  std::uint64_t written_ = 0;  // bytes written since Create
};

}  // namespace agentfile

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "agentfile/OutputFile.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"

// Windows: the same promises over the system's own calls. A folder or file
// that is a reparse point (a link or junction) is never followed, and only a
// file on disk is written.

namespace agentfile {

namespace {

bool IsReparsePoint(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// The identity of the file at `path` as it stands (a link itself, not what
// it leads to); false when there is none.
bool IdentityAt(const std::string& path, bool followLinks, FileIdentity& identity) {
  HANDLE file = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                              nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (known) {
    identity.device = info.dwVolumeSerialNumber;
    identity.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  }
  return known;
}

bool Kept(const std::string& path, bool followLinks, const std::vector<FileIdentity>& keep) {
  FileIdentity identity;
  return IdentityAt(path, followLinks, identity) && std::find(keep.begin(), keep.end(), identity) != keep.end();
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd_ >= 0) Close();
}

bool OutputFile::Create(const std::string& directory, const std::string& relative,
                        const std::vector<FileIdentity>& keep) {
  if (fd_ >= 0) Close();
  failed_ = false;
  if (relative.empty()) return false;
  std::string path = directory.empty() ? std::string(".") : directory;
  // Down the folders of `relative` one at a time, none of them a link.
  std::size_t start = 0;
  for (std::size_t slash; (slash = relative.find_first_of(platform::kSystemSeparators, start)) != std::string::npos;
       start = slash + 1) {
    const std::string part = relative.substr(start, slash - start);
    if (part.empty() || part == ".") continue;
    path += "\\" + part;
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || IsReparsePoint(attributes) ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return false;
  }
  path += "\\" + relative.substr(start);
  if (Kept(path, false, keep)) return false;
  // Not truncated here: the new bytes go over the old ones and Close cuts
  // the file to the bytes written.
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      IsReparsePoint(info.dwFileAttributes) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(file);
    return false;
  }
  fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd_ < 0) {
    ::CloseHandle(file);
    return false;
  }
  cutAtClose_ = true;
  written_ = 0;
  return true;
}

bool OutputFile::CreateAsNamed(const std::string& path, const std::vector<FileIdentity>& keep) {
  if (fd_ >= 0) Close();
  failed_ = false;
  if (path.empty() || Kept(path, true, keep)) return false;
  fd_ = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  cutAtClose_ = false;  // a device cannot be cut
  return fd_ >= 0;
}

FileIdentity OutputFile::Identity() const {
  FileIdentity identity;
  if (fd_ < 0 || !platform::FileIdOf(fd_, identity.device, identity.inode)) return FileIdentity{};
  return identity;
}

bool OutputFile::Write(const void* bytes, std::size_t length) {
  const auto* next = static_cast<const unsigned char*>(bytes);
  while (length > 0 && fd_ >= 0 && !failed_) {
    const unsigned chunk = length > 0x40000000 ? 0x40000000u : static_cast<unsigned>(length);
    const int written = ::_write(fd_, next, chunk);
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
  if (cutAtClose_ && ::_chsize_s(fd_, static_cast<long long>(written_)) != 0) failed_ = true;
  const bool closed = ::_close(fd_) == 0;
  fd_ = -1;
  return closed && !failed_;
}

}  // namespace agentfile

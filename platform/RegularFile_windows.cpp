#include "platform/RegularFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/WindowsHandle.h"

namespace platform {

int OpenRegularFile(const std::string& path) {
  // Binary: the bytes as they are, no CR LF folding. Not inherited by
  // programs this one starts.
  const int fd = ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    // The C runtime cannot open a folder at all, and says "access denied":
    // the reason is that it is a folder.
    if (errno == EACCES && IsFolder(path)) errno = EISDIR;
    return -1;
  }
  struct _stat64 info;
  if (::_fstat64(fd, &info) != 0) {
    const int why = errno;
    ::_close(fd);
    errno = why;
    return -1;
  }
  // Devices (CON, NUL, COM1, a pipe) are refused: only a file on disk reads
  // to an end.
  if ((info.st_mode & _S_IFMT) != _S_IFREG) {
    ::_close(fd);
    errno = (info.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : EINVAL;
    return -1;
  }
  return fd;
}

bool FileIdOf(int fd, std::uint64_t& device, std::uint64_t& number) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info)) return false;
  device = info.dwVolumeSerialNumber;
  number = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return true;
}

bool ReadAt(int fd, std::uint64_t offset, void* buffer, std::size_t length) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return false;
  auto* out = static_cast<unsigned char*>(buffer);
  while (length > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD ask = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
    DWORD got = 0;
    if (!::ReadFile(handle, out, ask, &got, &at) || got == 0) return false;
    out += got;
    offset += got;
    length -= got;
  }
  return true;
}

}  // namespace platform

/*
 * Gives the Windows test build POSIX-style link, kill and sysconf over Win32 calls, returning 0 or
 * a value on success and -1 with errno set otherwise.
 */
#include <windows.h>

#include <cerrno>

#include "testsupport/PosixForTests_windows.h"

int link(const char* existing, const char* made) {
  // CreateHardLinkA takes the new name first, the reverse of link's argument order.
  if (::CreateHardLinkA(made, existing, nullptr)) return 0;
  errno = EACCES;
  return -1;
}

int kill(int pid, int /*signal*/) {
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) {
    errno = ESRCH;
    return -1;
  }
  const BOOL ended = ::TerminateProcess(process, 1);
  ::CloseHandle(process);
  if (ended) return 0;
  errno = EPERM;
  return -1;
}

long sysconf(int name) {
  if (name != _SC_PAGESIZE) {
    errno = EINVAL;
    return -1;
  }
  SYSTEM_INFO system;
  ::GetSystemInfo(&system);
  return static_cast<long>(system.dwPageSize);
}

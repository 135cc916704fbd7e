#pragma once

// Forced into the Windows build of the tests and their support (by
// testsupport/CMakeLists.txt): the few POSIX calls that tests use and MinGW
// lacks, over what Windows has, so that one test source serves both builds.
// A test that needs what Windows cannot give (a FIFO) skips itself there.

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && std::getenv(name) != nullptr) return 0;
  return _putenv_s(name, value);
}

// An empty value removes the variable.
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }

// Windows has no FIFOs in its file system.
inline int mkfifo(const char* /*path*/, int /*mode*/) {
  errno = ENOSYS;
  return -1;
}

// Symbolic links need a right that tests do not have on Windows.
inline int symlink(const char* /*target*/, const char* /*path*/) {
  errno = EPERM;
  return -1;
}

// A hard link `made` to `existing`.
int link(const char* existing, const char* made);

inline int pipe(int ends[2]) { return _pipe(ends, 65536, _O_BINARY); }

// The signals tests name; Windows sends none between processes, and every
// one of them ends the process it is sent to (see ChildProcess::Signal).
#ifndef SIGHUP
#define SIGHUP 1
#endif
#ifndef SIGQUIT
#define SIGQUIT 3
#endif
#ifndef SIGKILL
#define SIGKILL 9
#endif

// Ends process `pid`, whatever the signal.
int kill(int pid, int signal);

// The page size is all that tests ask of sysconf.
#ifndef _SC_PAGESIZE
#define _SC_PAGESIZE 30
#endif
long sysconf(int name);

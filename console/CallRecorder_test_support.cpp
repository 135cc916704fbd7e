// Preloaded into VESK by the console's tests (LD_PRELOAD). It stands in
// front of two library calls: each call is recorded as one line in the file
// named by $VESK_CALL_LOG, and with $VESK_HOLD_CONNECT set a connection
// attempt waits for a minute first, so that a test can act while the
// console is still connecting. Then the library's own call runs.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "zoengine/zoengine.h"

namespace {

void Record(const char* line) {
  const char* path = std::getenv("VESK_CALL_LOG");
  if (path == nullptr) return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  (void)!write(fd, line, std::strlen(line));
  close(fd);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ZOETRIANS_API int32_t ZoetriansConnect(const char* gameName, int32_t* handle) {
  Record("connect\n");
  if (std::getenv("VESK_HOLD_CONNECT") != nullptr) sleep(60);
  return Next<int32_t (*)(const char*, int32_t*)>("ZoetriansConnect")(gameName, handle);
}

ZOETRIANS_API int32_t ZoetriansDisconnect(int32_t* handle) {
  Record("disconnect\n");
  return Next<int32_t (*)(int32_t*)>("ZoetriansDisconnect")(handle);
}

}  // extern "C"

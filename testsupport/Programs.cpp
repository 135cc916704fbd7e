/*
 * Finds what tests need: the built programs and the sample game come from environment variables
 * when set and not empty, else from build-time defaults, while FindOnPath searches PATH for an
 * executable.
 */
#include "testsupport/Programs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace testsupport {

namespace {

#ifdef _WIN32
constexpr char kPathSeparator = ';';
#else
constexpr char kPathSeparator = ':';
#endif

std::string FromEnvironment(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

}  // namespace

std::string ProgramDirectory() { return FromEnvironment("ZOETRIANS_BIN", ZOETRIANS_TEST_BIN); }

std::string ProgramPath(const std::string& name) {
  return ProgramDirectory() + "/" + name + ZOETRIANS_TEST_EXE_SUFFIX;
}

std::string FindOnPath(const std::string& name) {
  const std::string folders = FromEnvironment("PATH", "/usr/bin:/bin");
  size_t start = 0;
  // Testing with <= lets the entry after the last separator be tried; e.g. "/a:/b" tries "/a" (end
  // 2), then "/b" (end 5), then start 6 ends the loop.
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(kPathSeparator, start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

std::string SampleGameFolder() { return FromEnvironment("ZOETRIANS_GAME_DIR", ZOETRIANS_TEST_GAME_DIR); }

std::string SampleSyntaxPath() { return SampleGameFolder() + "/vesk.syntax"; }

}  // namespace testsupport

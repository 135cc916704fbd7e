#include "testsupport/Programs.h"

#include <cstdlib>

namespace testsupport {

namespace {

std::string FromEnvironment(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

}  // namespace

std::string ProgramDirectory() { return FromEnvironment("ZOETRIANS_BIN", ZOETRIANS_TEST_BIN); }

std::string ProgramPath(const std::string& name) { return ProgramDirectory() + "/" + name; }

std::string SampleGameFolder() { return FromEnvironment("ZOETRIANS_GAME_DIR", ZOETRIANS_TEST_GAME_DIR); }

std::string SampleSyntaxPath() { return SampleGameFolder() + "/vesk.syntax"; }

}  // namespace testsupport

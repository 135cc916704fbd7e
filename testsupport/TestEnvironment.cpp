// Linked into every test program: tells the tests, and the programs they
// run, where the build put the programs and the sample game's folder, unless
// the caller's environment already says so.
#include <cstdlib>

#include "testsupport/Programs.h"

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("ZOETRIANS_BIN", testsupport::ProgramDirectory().c_str(), 0);
    setenv("ZOETRIANS_GAME_DIR", testsupport::SampleGameFolder().c_str(), 0);
  }
};

const TestEnvironment testEnvironment;

}  // namespace

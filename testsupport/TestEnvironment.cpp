// Linked into every test program: tells the tests where the build put the
// programs and the sample game's folder, unless the caller's environment
// already says so.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("ZOETRIANS_BIN", ZOETRIANS_TEST_BIN, 0);
    setenv("ZOETRIANS_GAME_DIR", ZOETRIANS_TEST_GAME_DIR, 0);
  }
};

const TestEnvironment testEnvironment;

}  // namespace

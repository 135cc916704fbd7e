#pragma once

// Where the tests find the sample game's vesk.syntax, which the build writes
// into its game folder. Test code only: the including test target defines
// ZOETRIANS_SAMPLE_GAME_DIR as that folder.

#include <cstdlib>
#include <string>

namespace archive::testing {

// The game folder the environment names in ZOETRIANS_GAME_DIR, else the
// build's, followed by "/vesk.syntax".
inline std::string SampleGameSyntaxPath() {
  const char* game = std::getenv("ZOETRIANS_GAME_DIR");
  return std::string(game != nullptr ? game : ZOETRIANS_SAMPLE_GAME_DIR) + "/vesk.syntax";
}

}  // namespace archive::testing

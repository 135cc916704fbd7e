/*
 * Runs TakeEngineOption over a table of argument lists and checks, for each, the result, the
 * arguments left, ZOETRIANS_ENGINE afterwards and the exact error text.
 */
#include "engine/EngineOption.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(EngineOptionTest, TakesTheRelaysAddressOutOfTheArguments) {
  struct Case {
    std::vector<std::string> args;
    bool taken;
    std::vector<std::string> left;  // the arguments afterwards
    // Failing cases expect "", so a refused value never reaches the environment.
    std::string variable;           // ZOETRIANS_ENGINE afterwards ("" unset)
    std::string error;
  };
  // clang-format off
  const Case cases[] = {
      {{}, true, {}, "", ""},
      {{"--other"}, true, {"--other"}, "", ""},
      {{"--engine", "127.0.0.1:47611"}, true, {}, "127.0.0.1:47611", ""},
      {{"-x", "--engine=host.example:1", "y"}, true, {"-x", "y"}, "host.example:1", ""},
      {{"--engine", "[::1]:9"}, true, {}, "[::1]:9", ""},
      {{"--engine"}, false, {"--engine"}, "", "--engine needs HOST:PORT, the address of a zoetrians-relay"},
      {{"--engine", "host"}, false, {"--engine", "host"}, "",
       "--engine host: not HOST:PORT, the address of a zoetrians-relay"},
      {{"--engine=:80"}, false, {"--engine=:80"}, "", "--engine :80: not HOST:PORT, the address of a zoetrians-relay"},
      {{"--engine", "h:0"}, false, {"--engine", "h:0"}, "", "--engine h:0: not HOST:PORT, the address of a zoetrians-relay"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case's messages are labelled by its last argument, or "none" for the empty list.
    SCOPED_TRACE(c.args.empty() ? "none" : c.args.back());
    // Clears a value set by the previous case, so every case starts with the variable unset.
    unsetenv(kEngineVariable);
    std::vector<std::string> args = c.args;
    std::string error;
    // The failing cases also expect their arguments unchanged, including "--engine" with no value
    // after it.
    EXPECT_EQ(TakeEngineOption(args, error), c.taken);
    EXPECT_EQ(args, c.left);
    const char* variable = std::getenv(kEngineVariable);
    // A null from getenv is compared as "", the table's mark for unset.
    EXPECT_EQ(variable != nullptr ? variable : "", c.variable);
    EXPECT_EQ(error, c.error);
  }
  // Leaves the variable unset so that later tests in the process start without a relay.
  unsetenv(kEngineVariable);
}

}  // namespace
}  // namespace engine

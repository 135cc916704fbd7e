/*
 * Checks that the standard options are answered only as the first argument, with exactly the
 * expected output, and that the build's version holds only digits and dots.
 */
#include "platform/StandardOptions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace platform {
namespace {

TEST(StandardOptionsTest, AnswersHelpAndVersionOnlyAsTheFirstArgument) {
  const std::string version = std::string("tool ") + ProgramVersion() + "\n";
  // Each case gives the arguments, the usage text, whether an answer is expected and the exact
  // output; unanswered cases must write nothing.
  const struct {
    std::vector<std::string> args;
    const char* usage;
    bool answered;
    std::string out;
  } cases[] = {
      {{"--help"}, "usage: tool FILE\n", true, "usage: tool FILE\n"},
      {{"-h", "more"}, "usage: tool FILE\n", true, "usage: tool FILE\n"},
      {{"--help"}, "usage: tool FILE", true, "usage: tool FILE\n"},  // a line end is added
      {{"--version"}, "usage", true, version},
      {{"--version", "--help"}, "usage", true, version},
      {{}, "usage", false, ""},
      {{"file", "--help"}, "usage", false, ""},
      {{"--", "--version"}, "usage", false, ""},
      {{"--helpful"}, "usage", false, ""},
      {{"-H"}, "usage", false, ""},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    const std::optional<int> status = AnswerStandardOption(c.args, "tool", c.usage, out);
    const std::string name = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(status.has_value(), c.answered) << name;
    // An answered option always returns status 0; value_or(0) lets unanswered cases pass this
    // check too.
    EXPECT_EQ(status.value_or(0), 0) << name;
    EXPECT_EQ(out.str(), c.out) << name;
  }
}

TEST(StandardOptionsTest, TheVersionComesFromTheBuild) {
  const std::string version = ProgramVersion();
  EXPECT_FALSE(version.empty());
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
}

}  // namespace
}  // namespace platform

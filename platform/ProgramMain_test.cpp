/*
 * Tests RunProgramMain with small program functions that either record what they were given or
 * throw. RunMain points std::cerr at a string stream around each call and restores it afterwards,
 * so each test can check what went to standard error. The help and version test points std::cout
 * elsewhere in the same way. The tests cover argument passing, the standard streams handed over,
 * the standard options answered without running the program, and the status and message when an
 * exception escapes.
 */
#include "platform/ProgramMain.h"

#include <gtest/gtest.h>

#include <iostream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/StandardOptions.h"

namespace platform {
namespace {

// What the last program below was given.
std::vector<std::string> givenArgs;
bool givenStandardStreams = false;

int ReturnsSeven(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  givenArgs = args;
  // Holds only when RunProgramMain hands over the process's own stream objects; it swaps their
  // buffers, not the objects.
  givenStandardStreams = &in == &std::cin && &out == &std::cout && &err == &std::cerr;
  return 7;
}
int ThrowsRuntimeError(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&) {
  throw std::runtime_error("disk on fire");
}
int ThrowsBadAlloc(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&) {
  throw std::bad_alloc();
}
int ThrowsAnInt(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&) { throw 42; }

// Runs RunProgramMain for "tool" with failure status 3 and returns its
// status; what it wrote to standard error goes to `err`.
int RunMain(ProgramFunction program, std::vector<const char*> argv, std::string& err) {
  std::ostringstream captured;
  // Swapped before the call, so the CheckedBuffer that RunProgramMain puts in front of std::cerr
  // forwards into `captured`.
  std::streambuf* const standardError = std::cerr.rdbuf(captured.rdbuf());
  const int status = RunProgramMain(static_cast<int>(argv.size()), const_cast<char**>(argv.data()), "tool", 3,
                                    "usage: tool\n", program);
  std::cerr.rdbuf(standardError);
  err = captured.str();
  return status;
}

TEST(ProgramMainTest, PassesTheArgumentsAfterTheNameAndTheStandardStreams) {
  std::string err;
  EXPECT_EQ(RunMain(ReturnsSeven, {"tool", "a", "", "b c"}, err), 7);
  EXPECT_EQ(givenArgs, (std::vector<std::string>{"a", "", "b c"}));
  EXPECT_TRUE(givenStandardStreams);
  EXPECT_EQ(err, "");
  // An empty argv gives argc 0, and the argument list must come out empty rather than skip past
  // the end.
  EXPECT_EQ(RunMain(ReturnsSeven, {}, err), 7);  // no argv[0] at all
  EXPECT_TRUE(givenArgs.empty());
}

// --help, -h and --version given first are answered on standard output;
// the program itself does not run.
TEST(ProgramMainTest, AnswersHelpAndVersionWithoutRunningTheProgram) {
  for (const char* option : {"--help", "-h", "--version"}) {
    std::ostringstream out;
    std::streambuf* const standardOutput = std::cout.rdbuf(out.rdbuf());
    std::string err;
    // ThrowsRuntimeError would write to standard error and give 3 if it ran, so status 0 and an
    // empty err show it never ran, even with "more" after the option.
    const int status = RunMain(ThrowsRuntimeError, {"tool", option, "more"}, err);
    std::cout.rdbuf(standardOutput);
    EXPECT_EQ(status, 0) << option;
    EXPECT_EQ(err, "") << option;
    EXPECT_EQ(out.str(), std::string(option) == "--version" ? std::string("tool ") + ProgramVersion() + "\n"
                                                             : "usage: tool\n")
        << option;
  }
}

TEST(ProgramMainTest, AnEscapingExceptionNamesTheProgramAndGivesTheFailureStatus) {
  const struct {
    ProgramFunction program;
    const char* err;
  } cases[] = {
      {ThrowsRuntimeError, "tool: disk on fire\n"},
      {ThrowsBadAlloc, "tool: std::bad_alloc\n"},
      {ThrowsAnInt, "tool: unexpected failure\n"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(RunMain(c.program, {"tool"}, err), 3) << c.err;
    EXPECT_EQ(err, c.err);
  }
}

}  // namespace
}  // namespace platform

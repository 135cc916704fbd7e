// Every console program, its standard output a full device or closed:
// the lost output is said on standard error and the program fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace {

struct ProgramCase {
  const char* program;
  std::vector<std::string> arguments;
  int failureStatus;  // the status the program documents for a failure
};

TEST(ProgramOutputTest, AnOutputThatCannotBeWrittenIsSaidAndFails) {
  const testsupport::TestFolder folder("program_output");
  const std::string syntax = testsupport::SampleSyntaxPath();
  // Both the script and clean.cos give veskcheck a script to report on, so it has output to write.
  const std::string script = folder.Write("script.cos", "scrp 1 2 3 4\n  frob\nendm\n");
  // --format lays out only a script without errors.
  const std::string clean = folder.Write("clean.cos", "scrp 1 2 3 4\n  outv 1\nendm\n");
  const std::string genome = folder.Write("empty.gen", "dna3gend");
  folder.Write("catalogues/menu.catalogue", "TAG \"Menu\" \"File\" \"Edit\"\n");
  const std::string registry = folder.MakeFolder("registry");
  // Each case makes its program write to standard output, and each expects the failure status that
  // program documents (1, 2 or 4).
  const ProgramCase cases[] = {
      {"veskcheck", {"--syntax", syntax, script}, 2},
      {"veskcheck", {"--syntax", syntax, "--format", clean}, 2},
      {"veskcheck", {"--syntax", syntax, "--output=sarif", script}, 2},
      {"dnacomp", {"--help"}, 2},
      {"VESK", {"--version"}, 1},
      {"veskcheck", {"--syntax", syntax, "--rtf", script}, 2},
      {"vesk-syntax", {"dump", syntax}, 1},
      {"vesk-syntax", {"lookup", syntax, "targ"}, 1},
      {"catalogue-check", {"en", folder.Path("catalogues")}, 1},
      {"dnacomp", {genome, genome}, 2},
      {"dnacomp", {"--quiet", genome, genome}, 2},
      {"unspindler", {folder.Path("missing.agent")}, 4},
      {"VESK", {}, 1},
  };
  // The program replaces the shell, with its standard output changed.
  const struct {
    // The text strerror gives for the error each redirection causes, which ends the program's
    // message.
    const char* redirection;
    const char* reason;
  } outputs[] = {
      {">/dev/full", "No space left on device"},
      {">&-", "Bad file descriptor"},
  };
  for (const ProgramCase& c : cases) {
    for (const auto& output : outputs) {
      // Under sh -c, $0 is the first argument after the command text (the program path) and "$@"
      // the rest, so exec runs the program with its arguments and the redirection applied; >&-
      // closes descriptor 1 outright.
      std::vector<std::string> arguments = {"-c", std::string("exec \"$0\" \"$@\" ") + output.redirection,
                                            testsupport::ProgramPath(c.program)};
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      // ZOETRIANS_REGISTRY points the programs at an empty folder of the test's own instead of the
      // user's hives.
      const testsupport::ProgramRun run =
          testsupport::RunProgramFile("/bin/sh", arguments, "", {"ZOETRIANS_REGISTRY=" + registry});
      // `what` names the case in the message of a failing expectation.
      std::string what = c.program;
      for (const std::string& argument : c.arguments) what += " " + argument;
      what += std::string(" ") + output.redirection;
      EXPECT_EQ(run.status, c.failureStatus) << what << "\n" << run.err;
      const std::string said = std::string(c.program) + ": cannot write the output: " + output.reason + "\n";
      // ends_with rather than equality, since a program may write other messages to standard error
      // before the final one.
      EXPECT_TRUE(run.err.ends_with(said)) << what << "\n" << run.err;
    }
  }
}

}  // namespace

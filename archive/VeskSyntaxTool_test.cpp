/*
 * Runs vesk-syntax mostly in-process through RunVeskSyntax. Each fixture test gets a fresh folder,
 * and SetUp builds its table text into out.syntax, so every test starts from a valid syntax file.
 * The cases cover the dump and lookup listings, files that are not syntax files, FIFOs, devices
 * and oversized files, table errors, an output that names the input, links planted beside the
 * output, a file size limit and wrong arguments. Two cases run the built program itself in a child
 * process.
 */
#include "archive/VeskSyntaxTool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <fstream>
#include <set>
#include <sstream>

#include "archive/testing/ArchiveFiles.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/InProcessProgram.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace archive {

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  // Binary, truncating mode, so the file holds exactly these bytes on every platform.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

testsupport::ProgramRun RunTool(const std::vector<std::string>& arguments) {
  // Runs the tool without a child process; the result carries the exit status and what was written
  // to out and err.
  return testsupport::RunInProcess(RunVeskSyntax, arguments);
}

constexpr char kTable[] =
    "title: Small world\n"
    "category: Flow\n"
    "category: Debugging\n"
    "command | targ | a | agent | Flow | Sets TARG.\n"
    "command | stop | | | Flow |\n"
    "command | dbg: | *(DBG:) | subcommand | Debugging | Debugging commands.\n"
    "DBG: | tack | a | agent | Debugging | Follows the agent's code.\n"
    "agent | targ | | | Flow | The target.\n"
    "string | sorc | iiii | family genus species event | Debugging | Script source.\n";

class VeskSyntaxToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(table_, kTable);
    // A failed build here stops the test, since every fixture test relies on syntax_.
    ASSERT_EQ(RunTool({"build", table_, syntax_}).status, 0);
  }
  // A path in this test's own folder, removed after the test.
  std::string TempPath(const std::string& name) const { return folder_.Path(name); }

  // Declared before table_ and syntax_ because members are initialised in declaration order, and
  // their paths are formed through folder_.
  const testsupport::TestFolder folder_{"vesk_syntax"};
  const std::string table_ = TempPath("table.txt");
  const std::string syntax_ = TempPath("out.syntax");
};

TEST_F(VeskSyntaxToolTest, BuildThenDumpShowsEveryEntry) {
  const testsupport::ProgramRun dump = RunTool({"dump", syntax_});
  EXPECT_EQ(dump.status, 0) << dump.err;
  // Entries come out table by table in number order (command, string, agent, DBG:), and within a
  // table in file order. An entry without arguments or help shows only its table and name.
  EXPECT_EQ(
      dump.out,
      "title: Small world\n"
      "category 0: Flow\n"
      "category 1: Debugging\n"
      "command targ agent (agent) \xE2\x80\x94 Sets TARG.\n"
      "command stop\n"
      "command dbg: subcommand (subcommand) -> DBG: \xE2\x80\x94 Debugging commands.\n"
      "string sorc integer integer integer integer (family genus species event) \xE2\x80\x94 Script source.\n"
      "agent targ \xE2\x80\x94 The target.\n"
      "DBG: tack agent (agent) \xE2\x80\x94 Follows the agent's code.\n");
}

TEST_F(VeskSyntaxToolTest, LookupListsTheWordInEveryTable) {
  // Lookup ignores case and lists the word from every table that has it, here the command table
  // and the agent table.
  const testsupport::ProgramRun targ = RunTool({"lookup", syntax_, "TARG"});
  EXPECT_EQ(targ.status, 0);
  EXPECT_EQ(targ.out,
            "targ (command)\n"
            "  arguments: agent (agent)\n"
            "  category: Flow\n"
            "  help: Sets TARG.\n"
            "targ (agent)\n"
            "  arguments: none\n"
            "  category: Flow\n"
            "  help: The target.\n");
  const testsupport::ProgramRun tack = RunTool({"lookup", syntax_, "tack"});
  EXPECT_EQ(tack.out.substr(0, tack.out.find('\n')), "DBG: tack (command)");
  // The name as scripts write it, as the README's example has it.
  const testsupport::ProgramRun twoPart = RunTool({"lookup", syntax_, "dbg: TACK"});
  EXPECT_EQ(twoPart.status, 0);
  EXPECT_EQ(twoPart.out, tack.out);
  // targ is not a word of table 15, so the two-part form finds nothing and exits with 1.
  EXPECT_EQ(RunTool({"lookup", syntax_, "DBG: targ"}).status, 1);
  const testsupport::ProgramRun debug = RunTool({"lookup", syntax_, "dbg:"});
  EXPECT_NE(debug.out.find("  followed by: a word of table 15 (DBG:)\n"), std::string::npos);

  // No entry gives exit code 1, nothing on out and a single line on err.
  const testsupport::ProgramRun missing = RunTool({"lookup", syntax_, "tock"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "vesk-syntax: no entry named 'tock' in " + syntax_ + "\n");
}

TEST_F(VeskSyntaxToolTest, FilesThatAreNotSyntaxFilesFail) {
  const std::string other = TempPath("other");
  // The three byte strings fail at different stages: the archive header, the syntax description's
  // own version check, and the archive's reading of the data that follows.
  const std::pair<std::string, std::string> cases[] = {
      // clang-format off
      {"not an archive", other + ": ZAR0002: Not a zoetrians archive"},
      {testing::File(testing::Int32(12) + testing::Int32(5)),
       other + ": not a syntax description of format version 6"},
      {testing::File(testing::Int32(12) + testing::Int32(6) + testing::Int32(1000)),
       other + ": archive_error"},
      // clang-format on
  };
  for (const auto& [bytes, message] : cases) {
    WriteFile(other, bytes);
    // Both commands that load a syntax file must report the same message.
    for (const char* command : {"dump", "lookup"}) {
      std::vector<std::string> arguments = {command, other};
      if (std::string(command) == "lookup") arguments.push_back("targ");
      const testsupport::ProgramRun result = RunTool(arguments);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "vesk-syntax: " + message + "\n");
    }
  }
  // A missing file fails at opening, as the FIFO and the device do below.
  EXPECT_EQ(RunTool({"dump", TempPath("missing")}).err,
            "vesk-syntax: " + TempPath("missing") + ": cannot open the file\n");
}

TEST_F(VeskSyntaxToolTest, SpecialAndHugeFilesAreRefusedAtOnce) {
  if (testsupport::kOnWindows) GTEST_SKIP() << "Windows has no FIFOs and no /dev/zero to refuse";
  // A FIFO without a writer would block an ordinary open for ever, /dev/zero
  // never ends, and sparse files far beyond any real one are refused by size.
  const std::string fifo = TempPath("fifo");
  // A named pipe with no writer: an ordinary open for reading would wait on it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string bigTable = TempPath("big.txt");
  const std::string bigSyntax = TempPath("big.syntax");
  WriteFile(bigTable, "");
  // truncate makes a sparse file one byte past 32 MiB (33554433 bytes), so the size refusal is
  // tested without writing that much data.
  ASSERT_EQ(::truncate(bigTable.c_str(), (32 << 20) + 1), 0);
  WriteFile(bigSyntax, "");
  // Syntax files have a larger limit, 64 MiB, so this file is one byte past that limit.
  ASSERT_EQ(::truncate(bigSyntax.c_str(), (64 << 20) + 1), 0);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      // clang-format off
      {{"build", fifo, syntax_}, fifo + ": cannot open the file"},
      {{"build", "/dev/zero", syntax_}, "/dev/zero: cannot open the file"},
      {{"build", bigTable, syntax_}, bigTable + ": the file is larger than 32 MiB"},
      {{"dump", fifo}, fifo + ": cannot open the file"},
      {{"dump", "/dev/zero"}, "/dev/zero: cannot open the file"},
      {{"lookup", fifo, "targ"}, fifo + ": cannot open the file"},
      {{"dump", bigSyntax}, bigSyntax + ": the file is larger than 64 MiB"},
      // clang-format on
  };
  // Compared with the file after the loop to show that no refused run wrote to syntax_.
  const std::string before = ReadFile(syntax_);
  for (const auto& [arguments, message] : cases) {
    const testsupport::ProgramRun result = RunTool(arguments);
    EXPECT_EQ(result.status, 1) << message;
    EXPECT_EQ(result.err, "vesk-syntax: " + message + "\n");
  }
  EXPECT_EQ(ReadFile(syntax_), before);
}

TEST_F(VeskSyntaxToolTest, BuildErrorsNameFileAndLineAndKeepTheOldOutput) {
  const std::string before = ReadFile(syntax_);
  WriteFile(table_, std::string(kTable) + "command | kill | q | agent | Flow | x\n");
  const testsupport::ProgramRun result = RunTool({"build", table_, syntax_});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vesk-syntax: " + table_ + ": line 10: unknown argument letter 'q'\n");
  // The failed build left the previous syntax file as it was.
  EXPECT_EQ(ReadFile(syntax_), before);

  EXPECT_EQ(RunTool({"build", TempPath("no_table"), syntax_}).status, 1);
  WriteFile(table_, kTable);
  // The directory does not exist, so Save fails, and its error text follows "cannot write the
  // file:".
  EXPECT_EQ(RunTool({"build", table_, TempPath("no_dir/out.syntax")}).err,
            "vesk-syntax: " + TempPath("no_dir/out.syntax") +
                ": cannot write the file: No such file or directory\n");
}

TEST_F(VeskSyntaxToolTest, BuildRefusesToReplaceItsOwnTable) {
  if (testsupport::kOnWindows) GTEST_SKIP() << "symbolic links need a right that tests do not have on Windows";
  const std::string link = TempPath("table-link.txt");
  ASSERT_EQ(::symlink(table_.c_str(), link.c_str()), 0);
  // Both the table's own path and a symbolic link to it are recognised as the table, so the check
  // compares files, not path strings.
  for (const std::string& out : {table_, link}) {
    const testsupport::ProgramRun result = RunTool({"build", table_, out});
    EXPECT_EQ(result.status, 1) << out;
    EXPECT_EQ(result.err,
              "vesk-syntax: " + out + ": is the table being read; name another output file\n");
    EXPECT_EQ(ReadFile(table_), kTable);
  }
}

TEST_F(VeskSyntaxToolTest, BuildFollowsNoLinkPlantedBesideItsOutput) {
  if (testsupport::kOnWindows) GTEST_SKIP() << "symbolic links need a right that tests do not have on Windows";
  // Another user of a shared folder links the names a writer might use to
  // a file of ours (the same uid stands in for the other owner here).
  const std::string victim = TempPath("private.txt");
  WriteFile(victim, "mine");
  const std::string out = TempPath("shared.syntax");
  // Links stand at two likely temporary names. The build must create its temporary file without
  // following either of them.
  for (const std::string& planted : {out + ".tmp", TempPath(".shared.syntax.tmp")})
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
  ASSERT_EQ(RunTool({"build", table_, out}).status, 0);
  EXPECT_EQ(ReadFile(victim), "mine");
  // out holds the same bytes as syntax_, which SetUp built from the same table.
  EXPECT_EQ(ReadFile(out), ReadFile(syntax_));
}

TEST_F(VeskSyntaxToolTest, BuildBeyondTheFileSizeLimitFailsWithAMessageAndLeavesNothing) {
  // The program itself, under a file size limit of nothing: the write
  // fails (the signal is ignored) and the temporary file goes.
  if (testsupport::kOnWindows) GTEST_SKIP() << "Windows has no file size limit for a process (ulimit -f) nor /bin/sh";
  const std::string before = ReadFile(syntax_);
  // The shell sets the limit and then execs the program, passing its path as $0 and the two paths
  // as $1 and $2, so the limit applies to vesk-syntax itself.
  const testsupport::ProgramRun run = testsupport::RunProgramFile(
      "/bin/sh", {"-c", "ulimit -f 0 && exec \"$0\" build \"$1\" \"$2\"",
                  testsupport::ProgramPath("vesk-syntax"), table_, syntax_});
  // signal 0: the process ended through its own exit and was not killed by the file size signal.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vesk-syntax: " + syntax_ + ": cannot write the file: File too large\n");
  EXPECT_EQ(ReadFile(syntax_), before);
  // Only the two fixture files remain, so the temporary output file was removed.
  EXPECT_EQ(folder_.Contents(), (std::set<std::string>{"table.txt", "out.syntax"}));
}

TEST(VeskSyntaxToolUsageTest, WrongArgumentsGiveUsageAndTwo) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {}, {"dump"}, {"build", "a"}, {"lookup", "a"}, {"what", "a", "b"}}) {
    const testsupport::ProgramRun result = RunTool(arguments);
    EXPECT_EQ(result.status, 2);
    // 18 is the length of "usage: vesk-syntax".
    EXPECT_EQ(result.err.substr(0, 18), "usage: vesk-syntax");
  }
}

TEST(VeskSyntaxProgramTest, DumpOfANonSyntaxFileExitsWithOne) {
  const testsupport::TestFolder folder("vesk_syntax_program");
  const std::string input = folder.Write("program_input", "hello");
  // Runs the built program, so its exit code also passes through the program's main.
  const testsupport::ProgramRun run = testsupport::RunProgram("vesk-syntax", {"dump", input});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vesk-syntax: " + input + ": ZAR0002: Not a zoetrians archive\n");
}

}  // namespace

}  // namespace archive

/*
 * Tests catalogue-check both in this process, through RunCatalogueCheck, and as the built program,
 * on catalogue folders written into a test folder. WriteThreeFolders sets up a main folder and two
 * auxiliary ones whose tags exercise each merge rule. Each test compares the exit status, standard
 * output and standard error whole.
 */
#include "catalogue/CatalogueCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/ProgramFolder.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/InProcessProgram.h"
#include "testsupport/TestFolder.h"

namespace catalogue {
namespace {

const char kUsage[] =
    "Specify language id and directories (starting with main, then auxiliary) as the command "
    "line options\n";

using Outcome = testsupport::ProgramRun;

// Runs RunCatalogueCheck in this process and returns its status and what it wrote as an Outcome.
Outcome RunLibrary(const std::vector<std::string>& arguments) {
  return testsupport::RunInProcess(RunCatalogueCheck, arguments);
}

class CatalogueCheckTest : public ::testing::Test {
 protected:
  // The path of `sub` inside the test folder, joined with "/".
  std::string Dir(const std::string& sub) const { return folder.Path() + "/" + sub; }

  // Main folder with a plain tag, an override and tags whose names sort by
  // bytes; two auxiliary folders that extend, shorten and override them.
  void WriteThreeFolders() {
    folder.Write("main/menu.catalogue",
                 "TAG \"Menu\" \"File\" \"Edit\"\n"
                 "TAG OVERRIDE \"Locked\" \"l1\"\n"
                 "TAG \"apple\" \"a\"\n"
                 "TAG \"Zebra\" \"z\" \"z\"\n");
    folder.Write("main/menu-de.catalogue", "TAG \"Menu\" \"Datei\"\n");
    folder.Write("main/app.catalogue", "TAG \"App\" \"x\" \"y\" \"z\"\nTAG \"Ap\" \"p\"\n");
    // Menu's extra "View" is accepted because consistency is compared only over the shorter tag:
    // "File" and "Edit" match main's two items. App's one "x" likewise matches main's item 0.
    folder.Write("aux1/more-EN.catalogue",
                 "TAG \"Menu\" \"File\" \"Edit\" \"View\"\n"  // longer, agrees: replaces
                 "TAG \"Locked\" \"q1\" \"q2\" \"q3\"\n"      // longer but main's is an override
                 "TAG \"App\" \"x\"\n"                        // shorter: stays
                 "TAG \"aux only\" \"n\"\n");
    // Once aux1 is merged, Menu has 3 strings, so this one-string Menu agrees on item 0 and is
    // left as it is.
    folder.Write("aux2/last.catalogue",
                 "TAG OVERRIDE \"Zebra\" \"different\"\n"  // override: shorter, unchecked
                 "TAG \"Menu\" \"File\"\n");
  }

  testsupport::TestFolder folder{"catalogue"};
};

TEST_F(CatalogueCheckTest, UsageWithoutADirectory) {
  // Both lists have fewer than two arguments, so each counts as having no directory.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"en-GB"}}) {
    const Outcome outcome = RunLibrary(arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, kUsage);
    EXPECT_EQ(outcome.out, "");
  }
}

TEST_F(CatalogueCheckTest, SingleFolderListsTagsInByteOrder) {
  WriteThreeFolders();
  // With "fr", menu-de.catalogue is not read; if it were, its Menu without OVERRIDE would be a
  // duplicate in the same catalogue. Ap sorts before App because a prefix comes first, and
  // capitals sort before "apple".
  const Outcome outcome = RunLibrary({"fr", Dir("main")});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, "Ap: 1\nApp: 3\nLocked: 1\nMenu: 2\nZebra: 2\napple: 1\n");
  // German picks menu-de.catalogue, which lacks every other tag of menu.
  EXPECT_EQ(RunLibrary({"de-AT", Dir("main")}).out, "Ap: 1\nApp: 3\nMenu: 1\n");

  // Bytes of 128 and more sort after ASCII.
  folder.Write("bytes/b.catalogue", "TAG \"\xC3\xA9t\xC3\xA9\" TAG \"z\" TAG \"\x7F\" TAG \"\"");
  // Declarations may share a line. A tag with no strings closes with a count of 0, and the empty
  // name sorts first.
  EXPECT_EQ(RunLibrary({"en", Dir("bytes")}).out, ": 0\nz: 0\n\x7F: 0\n\xC3\xA9t\xC3\xA9: 0\n");
}

TEST_F(CatalogueCheckTest, MergesAuxiliaryFoldersInOrder) {
  WriteThreeFolders();
  const Outcome outcome = RunLibrary({"en-GB", Dir("main"), Dir("aux1"), Dir("aux2")});
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
  // Menu takes aux1's 3 strings and Zebra takes aux2's one-string override. Locked keeps main's
  // override of 1, and App keeps its 3 strings.
  EXPECT_EQ(outcome.out, "Ap: 1\nApp: 3\nLocked: 1\nMenu: 3\nZebra: 1\napple: 1\naux only: 1\n");
}

TEST_F(CatalogueCheckTest, DisagreementOrBadFolderStopsWithoutListing) {
  WriteThreeFolders();
  // After main and aux1 are merged, Menu's item 0 is "File", so "Fichier" fails the consistency
  // check before anything is listed.
  folder.Write("clash/x.catalogue", "TAG \"Menu\" \"Fichier\"\n");
  Outcome outcome = RunLibrary({"en", Dir("main"), Dir("aux1"), Dir("clash")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "Catalogue Error: CLE0019: Two tags with the same name \"Menu\" but different "
            "contents at item 0\n");

  // The error names the directory exactly as it was given on the command line.
  outcome = RunLibrary({"en", Dir("main"), Dir("missing")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "Catalogue Error: CLE0002: Error reading directory \"" + Dir("missing") + "\"\n");
}

// Runs the built program with `arguments`.
Outcome RunProgram(const std::vector<std::string>& arguments) {
  // A run whose `ended` is false fails the test, with its error output attached.
  Outcome run = testsupport::RunProgram("catalogue-check", arguments);
  EXPECT_TRUE(run.ended) << run.err;
  return run;
}

TEST_F(CatalogueCheckTest, ProgramEndToEnd) {
  WriteThreeFolders();

  Outcome outcome = RunProgram({"en-GB", Dir("main"), Dir("aux1"), Dir("aux2")});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, "Ap: 1\nApp: 3\nLocked: 1\nMenu: 3\nZebra: 1\napple: 1\naux only: 1\n");

  outcome = RunProgram({"en-GB"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, kUsage);

  folder.Write("bad/x.catalogue", "TAG \"A\"\n\"x\" 12\n");
  outcome = RunProgram({"en-GB", Dir("main"), Dir("bad")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "Catalogue Error: CLE0014: Unexpected number (\"" + Dir("bad") + platform::kFolderSeparator +
                "x.catalogue\", line 1)\n");
}

}  // namespace
}  // namespace catalogue

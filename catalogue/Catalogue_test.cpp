/*
 * Tests the catalogue reader end to end: each test writes catalogue files into its own folder,
 * reads them with AddDirectory, then checks tags, ids and strings through the lookups, or the
 * exact text of the Catalogue::Err thrown. ErrorOf turns a throw into its message so expectations
 * compare text, and WithPath puts the file's path into expected messages. MergeTest builds
 * catalogues from texts in numbered sub-folders to test Merge and CheckConsistency.
 */
#include "catalogue/Catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "catalogue/CatalogueMessages.h"
#include "platform/ProgramFolder.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace catalogue {
namespace {

// The message of the Catalogue::Err that `action` throws, or "no error".
template <typename Action>
std::string ErrorOf(Action action) {
  // Only Catalogue::Err is caught; any other exception leaves ErrorOf and fails the test.
  try {
    action();
  } catch (const Catalogue::Err& error) {
    return error.what();
  }
  return "no error";
}

// Replaces every "%P" in `text` with `path`.
std::string WithPath(std::string text, const std::string& path) {
  for (std::size_t at = text.find("%P"); at != std::string::npos; at = text.find("%P", at))
    text.replace(at, 2, path);
  return text;
}

class CatalogueTest : public ::testing::Test {
 protected:
  // Writes `contents` as the one catalogue file of folder `sub` and returns
  // the file's path as the reader names it.
  std::string WriteOne(const std::string& sub, const std::string& contents) {
    folder.Write(sub + "/main.catalogue", contents);
    // The reader names the file by the folder as passed plus kFolderSeparator, because
    // ListCatalogueFiles appends that separator to a folder given without one.
    return folder.Path() + "/" + sub + platform::kFolderSeparator + "main.catalogue";
  }
  // A catalogue read from a folder holding one file with `contents`.
  Catalogue Load(const std::string& sub, const std::string& contents) {
    WriteOne(sub, contents);
    Catalogue catalogue;
    // With a single file in the folder, the language id cannot change which file is read.
    catalogue.AddDirectory(folder.Path() + "/" + sub, "en");
    return catalogue;
  }

  testsupport::TestFolder folder{"catalogue"};
};

TEST_F(CatalogueTest, ReadsTheSampleFile) {
  const Catalogue catalogue = Load("sample",
                                   "# menus and colours\n"
                                   "TAG \"Menu Titles\"\n"
                                   "\"File\" \"Edit\"\n"
                                   "\"View\"\n"
                                   "ARRAY \"Colours\" 3\n"
                                   "\"red\" \"green\" \"blue\"\n"
                                   "ARRAY OVERRIDE \"Seasons\" 2\n"
                                   "\"summer\" \"winter\"\n");
  // Ids run in file order across tags: "Menu Titles" holds ids 0 to 2, "Colours" 3 to 5 and
  // "Seasons" 6 and 7, so id 7 is "winter".
  ASSERT_EQ(catalogue.Tags().size(), 3u);
  EXPECT_EQ(catalogue.GetFirstId("Menu Titles"), 0);
  EXPECT_EQ(catalogue.GetArrayCount("Menu Titles"), 3);
  EXPECT_EQ(catalogue.GetFirstId("Colours"), 3);
  EXPECT_EQ(catalogue.GetArrayCount("Colours"), 3);
  EXPECT_EQ(catalogue.GetFirstId("Seasons"), 6);
  EXPECT_EQ(catalogue.GetArrayCount("Seasons"), 2);
  EXPECT_FALSE(catalogue.Tags().at("Colours").isOverride);
  EXPECT_TRUE(catalogue.Tags().at("Seasons").isOverride);
  EXPECT_EQ(catalogue.GetString("Menu Titles", 2), "View");
  EXPECT_EQ(catalogue.GetString("Colours", 1), "green");
  EXPECT_EQ(catalogue.GetStringById(7), "winter");
}

TEST_F(CatalogueTest, EmptyTagsLooseStringsCommentsAndCrLf) {
  const Catalogue catalogue = Load("misc",
                                   "\"loose\"\r\n"
                                   "TAG \"Empty\"\r\n"
                                   "* a star comment \"x\"\r\n"
                                   "TAG \"A#B\" \"x#y\" # tail \"z\"\r\n"
                                   "\"two\r\"\rTAG \"Last\"");
  EXPECT_EQ(catalogue.GetStringById(0), "loose");  // stored, but in no tag
  // "loose" took id 0, so "Empty" starts at 1 with no strings, "A#B" holds ids 1 and 2, and "Last"
  // starts at 3.
  EXPECT_EQ(catalogue.GetFirstId("Empty"), 1);
  EXPECT_EQ(catalogue.GetArrayCount("Empty"), 0);
  // The '#' inside the quoted strings starts no comment; the one after them does, and runs to the
  // end of its line.
  EXPECT_EQ(catalogue.GetArrayCount("A#B"), 2);
  EXPECT_EQ(catalogue.GetString("A#B", 0), "x#y");
  EXPECT_EQ(catalogue.GetString("A#B", 1), "two\r");  // a lone CR is kept
  EXPECT_EQ(catalogue.GetFirstId("Last"), 3);
  EXPECT_EQ(catalogue.GetArrayCount("Last"), 0);

  // An empty file and one holding only comments both give no tags and no strings.
  for (const char* contents : {"", "# only a comment\n* and another"}) {
    const Catalogue empty = Load("empty", contents);
    EXPECT_TRUE(empty.Tags().empty());
    EXPECT_EQ(ErrorOf([&] { empty.GetStringById(0); }), "Catalogue Error: CLE0017: Couldn't find string <0>");
  }
}

TEST_F(CatalogueTest, MalformedFilesStopWithCodeAndLine) {
  struct Case {
    std::string contents;
    std::string message;  // after "Catalogue Error: "; %P is the file's path
  };
  // Lines in messages count the line feeds read so far, from 0. "tag" and TAG"A" are unknown words
  // and a leading control byte gives an empty word, so all three are syntax errors; a malformed
  // string right after TAG is CLE0005, but inside a tag CLE0009. A count of 2147483648 or more is
  // refused as no number, while 2147483647 is taken and fails only when the file ends short.
  const Case cases[] = {
      {"TAG \"A\"\n\"x\"\nfoo\n", "CLE0008: Syntax error (\"%P\", line 2)"},
      {"tag \"A\"", "CLE0008: Syntax error (\"%P\", line 0)"},
      {"TAG\"A\" \"x\"", "CLE0008: Syntax error (\"%P\", line 0)"},
      {"\n\x01TAG \"A\"", "CLE0008: Syntax error (\"%P\", line 1)"},
      {"\xC3\xA9", "CLE0008: Syntax error (\"%P\", line 0)"},
      {"TAG A\n", "CLE0005: Expecting string or OVERRIDE (in \"%P\", line 0)"},
      {"TAG 5", "CLE0005: Expecting string or OVERRIDE (in \"%P\", line 0)"},
      {"TAG OVERLOAD \"A\"", "CLE0005: Expecting string or OVERRIDE (in \"%P\", line 0)"},
      {"ARRAY OVERRIDE 2", "CLE0005: Expecting string or OVERRIDE (in \"%P\", line 0)"},
      {"TAG\n", "CLE0005: Expecting string or OVERRIDE (in \"%P\", line 1)"},
      {"TAG \"bad \\q\"", "CLE0005: Expecting string or OVERRIDE (in \"%P\", line 0)"},
      {"ARRAY \"A\" \"x\"", "CLE0007: Expecting number (in \"%P\", line 0)"},
      {"ARRAY \"A\"\n", "CLE0007: Expecting number (in \"%P\", line 1)"},
      {"ARRAY \"A\"\n2147483648\n", "CLE0007: Expecting number (in \"%P\", line 1)"},
      {"ARRAY \"A\" 99999999999999999999", "CLE0007: Expecting number (in \"%P\", line 0)"},
      {"ARRAY \"A\" 2147483647\n",
       "CLE0010: Number of strings doesn't match array count (tag A in \"%P\", line 1)"},
      {"ARRAY \"A\" 2\n\"x\"\n\"y\"\n\"z\"\n",
       "CLE0010: Number of strings doesn't match array count (tag A in \"%P\", line 4)"},
      {"ARRAY \"A\" 2\n\"x\" \"y\" \"z\"\nTAG \"B\"\n",
       "CLE0011: Number of strings doesn't match array count (tag A in \"%P\", line 2)"},
      {"ARRAY \"A\" 2\n\"x\"\nARRAY \"B\" 0",
       "CLE0011: Number of strings doesn't match array count (tag A in \"%P\", line 2)"},
      {"TAG \"A\"\n\"x\"\nTAG \"A\"\n", "CLE0006: Tag identifier clash (tag A in \"%P\", line 2)"},
      {"TAG \"A\"\n\"line\nbreak\"\n", "CLE0009: Error parsing file (\"%P\", line 2)"},
      {"TAG \"A\"\r\n\"line\r\nbreak\"\r\n", "CLE0009: Error parsing file (\"%P\", line 2)"},
      {"TAG \"A\" \"bad \\q\"", "CLE0009: Error parsing file (\"%P\", line 0)"},
      {"TAG \"A\"\n\"open", "CLE0009: Error parsing file (\"%P\", line 1)"},
      {"TAG \"A\"\n\"x\" 12\n", "CLE0014: Unexpected number (\"%P\", line 1)"},
  };
  // CLE0010 comes when the file ends with the count not met, CLE0011 when the next tag starts
  // first; too many strings fail as well as too few.
  int index = 0;
  for (const Case& c : cases) {
    const std::string sub = "case" + std::to_string(index++);
    // Each case writes its own folder, so one malformed file never reaches another case.
    const std::string path = WriteOne(sub, c.contents);
    Catalogue catalogue;
    EXPECT_EQ(ErrorOf([&] { catalogue.AddDirectory(folder.Path() + "/" + sub, "en"); }),
              WithPath("Catalogue Error: " + c.message, path))
        << c.contents;
  }
}

TEST_F(CatalogueTest, OverrideRedirectsATagAcrossFilesOfOneFolder) {
  folder.Write("dir/a.catalogue", "TAG \"A\" \"old\"");
  folder.Write("dir/b.catalogue", "TAG OVERRIDE \"A\" \"new 1\" \"new 2\"");
  Catalogue catalogue;
  catalogue.AddDirectory(folder.Path() + "/dir", "en");
  // Files are read in sorted path order, so a.catalogue's "old" takes id 0 and the override's
  // strings follow at ids 1 and 2.
  EXPECT_EQ(catalogue.GetFirstId("A"), 1);
  EXPECT_EQ(catalogue.GetArrayCount("A"), 2);
  EXPECT_TRUE(catalogue.Tags().at("A").isOverride);
  EXPECT_EQ(catalogue.GetString("A", 0), "new 1");
  EXPECT_EQ(catalogue.GetStringById(0), "old");  // kept, but no tag refers to it

  folder.Write("clash/b.catalogue", "\n TAG \"A\" \"again\"");
  const std::string second = folder.Path() + "/clash" + platform::kFolderSeparator + "b.catalogue";
  folder.Write("clash/a.catalogue", "TAG \"A\" \"first\"");
  Catalogue clash;
  EXPECT_EQ(ErrorOf([&] { clash.AddDirectory(folder.Path() + "/clash", "en"); }),
            "Catalogue Error: CLE0006: Tag identifier clash (tag A in \"" + second + "\", line 1)");
  // What was read before the fault stays.
  EXPECT_EQ(clash.GetString("A", 0), "first");
}

TEST_F(CatalogueTest, DirectoryAndFileFailures) {
  Catalogue catalogue;
  // The trailing '/' is already a folder end, so the message shows the path unchanged.
  const std::string missing = folder.Path() + "/missing/";
  EXPECT_EQ(ErrorOf([&] { catalogue.AddDirectory(missing, "en"); }),
            "Catalogue Error: CLE0002: Error reading directory \"" + missing + "\"");
  // A folder with no matching file fails the listing too; the message names the folder as passed,
  // without the separator the listing adds.
  folder.Write("none/readme.txt", "");
  EXPECT_EQ(ErrorOf([&] { catalogue.AddDirectory(folder.Path() + "/none", "en"); }),
            "Catalogue Error: CLE0002: Error reading directory \"" + folder.Path() + "/none\"");

  // A link to nothing is listed as a file but cannot be opened.
  if (testsupport::kOnWindows) GTEST_SKIP() << "symbolic links need a right that tests do not have on Windows";
  std::filesystem::create_directories(folder.Path() + "/broken");
  // The link points at a path that is never created.
  std::filesystem::create_symlink(folder.Path() + "/nowhere", folder.Path() + "/broken/gone.catalogue");
  EXPECT_EQ(ErrorOf([&] { catalogue.AddDirectory(folder.Path() + "/broken", "en"); }),
            "Catalogue Error: CLE0003: Couldn't open \"" + folder.Path() + "/broken" + platform::kFolderSeparator +
                "gone.catalogue\"");
}

TEST_F(CatalogueTest, SpecialAndHugeFilesAreRefusedUnread) {
  if (testsupport::kOnWindows) GTEST_SKIP() << "Windows has no FIFOs, no /dev/zero, and symbolic links need a right tests do not have";
  // A FIFO with no writer, and a link to an endless device, would block or
  // never end: both cannot be opened. A sparse file of 1 GiB is refused by
  // its size before a byte of it is read.
  const std::string dir = folder.Path() + "/special";
  std::filesystem::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir + "/a.catalogue").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir + "/b.catalogue");
  // resize_file grows the file written empty to 1 GiB, 16 times kMaxCatalogueFileSize.
  std::filesystem::resize_file(folder.Write("huge/c.catalogue", ""), 1ull << 30);
  struct Case {
    std::string dir;
    std::string message;
  };
  const Case cases[] = {
      {dir, "Catalogue Error: CLE0003: Couldn't open \"" + dir + "/a.catalogue\""},
      {folder.Path() + "/huge",
       "Catalogue Error: File \"" + folder.Path() + "/huge" + platform::kFolderSeparator +
           "c.catalogue\" is larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    Catalogue catalogue;
    EXPECT_EQ(ErrorOf([&] { catalogue.AddDirectory(c.dir, "en"); }), c.message);
  }
  // With the FIFO gone, b.catalogue, the link to /dev/zero, is the first file read, and opening it
  // fails.
  std::filesystem::remove(dir + "/a.catalogue");
  Catalogue catalogue;
  EXPECT_EQ(ErrorOf([&] { catalogue.AddDirectory(dir, "en"); }),
            "Catalogue Error: CLE0003: Couldn't open \"" + dir + "/b.catalogue\"");
}

TEST_F(CatalogueTest, LookupErrors) {
  // A holds ids 0 to 2 and E starts at 3 with no strings, so id 3 does not exist and E's range
  // runs from 0 to -1.
  const Catalogue catalogue = Load("lookups", "ARRAY \"A\" 3 \"a\" \"b\" \"c\" TAG \"E\"");
  struct Case {
    std::function<void()> lookup;
    std::string message;
  };
  // GetString and GetFirstId report a missing tag as CLE0016, GetArrayCount as CLE0015; tag names
  // compare case-sensitively.
  const Case cases[] = {
      {[&] { catalogue.GetString("A", -1); }, "CLE0012: Index -1 out of range 0 to 2 for tag A"},
      {[&] { catalogue.GetString("A", 3); }, "CLE0012: Index 3 out of range 0 to 2 for tag A"},
      {[&] { catalogue.GetString("E", 0); }, "CLE0012: Index 0 out of range 0 to -1 for tag E"},
      {[&] { catalogue.GetString("B", 0); }, "CLE0016: Couldn't find Tag \"B\""},
      {[&] { catalogue.GetFirstId("a"); }, "CLE0016: Couldn't find Tag \"a\""},
      {[&] { catalogue.GetArrayCount("B"); }, "CLE0015: Couldn't find Tag \"B\""},
      {[&] { catalogue.GetStringById(3); }, "CLE0017: Couldn't find string <3>"},
      {[&] { catalogue.GetStringById(-1); }, "CLE0017: Couldn't find string <-1>"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.lookup), "Catalogue Error: " + c.message);
}

TEST_F(CatalogueTest, TagsOfAFailedReadStayAsFarAsTheyGot) {
  WriteOne("failed", "TAG \"A\" \"x\"\nTAG \"B\" \"y\" bad");
  Catalogue catalogue;
  // Reading stops at the word bad, after B was opened but before its strings were counted.
  EXPECT_NE(ErrorOf([&] { catalogue.AddDirectory(folder.Path() + "/failed", "en"); }), "no error");
  EXPECT_EQ(catalogue.GetString("A", 0), "x");
  // B's part of the file never ended, so its count was never settled.
  const std::string unsettled = "Catalogue Error: CLE0013: Internal catalogue error, unexpected -1";
  EXPECT_EQ(ErrorOf([&] { catalogue.GetString("B", 0); }), unsettled);
  // Items are compared only up to the smaller count, so an unsettled tag
  // has none to compare, and a merge takes the settled tag over.
  Catalogue good = Load("good", "TAG \"B\" \"y\"");
  EXPECT_EQ(ErrorOf([&] { good.CheckConsistency(catalogue); }), "no error");
  EXPECT_EQ(ErrorOf([&] { catalogue.Merge(good); }), "no error");
  EXPECT_EQ(catalogue.GetString("B", 0), "y");

  // C keeps its declared count, which reaches far past the last string.
  WriteOne("huge", "\"s0\" \"s1\" ARRAY \"C\" 2147483647 \"z\" 5");
  Catalogue huge;
  EXPECT_NE(ErrorOf([&] { huge.AddDirectory(folder.Path() + "/huge", "en"); }), "no error");
  // s0 and s1 take ids 0 and 1, so C starts at id 2, z is id 2, and reading then fails at the
  // number 5.
  EXPECT_EQ(huge.GetString("C", 0), "z");
  // Index 1 is id 2 + 1 = 3, never stored; index 2147483646 gives id 2 + 2147483646 = 2147483648,
  // past the 32-bit range, shown whole because CLE0017 takes a long long.
  EXPECT_EQ(ErrorOf([&] { huge.GetString("C", 1); }), "Catalogue Error: CLE0017: Couldn't find string <3>");
  EXPECT_EQ(ErrorOf([&] { huge.GetString("C", 2147483646); }),
            "Catalogue Error: CLE0017: Couldn't find string <2147483648>");
}

TEST_F(CatalogueTest, MergingOverATagOfAFailedReadDropsOnlyItsStoredStrings) {
  // "C" claims 2147483647 strings from id 2 on, but only "z" was stored.
  WriteOne("failed", "\"s0\" \"s1\" ARRAY OVERRIDE \"C\" 2147483647 \"z\" 5");
  Catalogue failed;
  EXPECT_NE(ErrorOf([&] { failed.AddDirectory(folder.Path() + "/failed", "en"); }), "no error");
  Catalogue good = Load("good", "TAG OVERRIDE \"C\" \"y\"");
  // The override replaces C, and only id 2, the one string C stored, is dropped, so s1 at id 1
  // stays.
  EXPECT_EQ(ErrorOf([&] { failed.Merge(good); }), "no error");
  EXPECT_EQ(failed.GetArrayCount("C"), 1);
  EXPECT_EQ(failed.GetString("C", 0), "y");
  EXPECT_EQ(failed.GetStringById(1), "s1");
  EXPECT_EQ(ErrorOf([&] { failed.GetStringById(2); }), "Catalogue Error: CLE0017: Couldn't find string <2>");
}

// Err is built directly from a printf format and its arguments; the 10000-byte tag name checks
// that no length is cut short.
TEST(CatalogueErr, FormatsEveryLengthWhole) {
  // A clash of string ids cannot be brought about through a catalogue's
  // operations (ids only grow), so its text is checked here.
  EXPECT_STREQ(Catalogue::Err(kCle0004, 7, "d/a.catalogue", 3).what(),
               "Catalogue Error: CLE0004: String ID clash (id 7 in \"d/a.catalogue\", line 3)");

  const std::string longName(10000, 'n');
  const std::string message = Catalogue::Err(kCle0015, longName.c_str()).what();
  EXPECT_EQ(message, "Catalogue Error: CLE0015: Couldn't find Tag \"" + longName + "\"");
}

TEST_F(CatalogueTest, LongTagNameInFileErrorIsReportedWhole) {
  const std::string name(6000, 'x');
  const std::string path = WriteOne("long", "TAG \"" + name + "\"\nTAG \"" + name + "\"");
  Catalogue catalogue;
  EXPECT_EQ(ErrorOf([&] { catalogue.AddDirectory(folder.Path() + "/long", "en"); }),
            "Catalogue Error: CLE0006: Tag identifier clash (tag " + name + " in \"" + path + "\", line 1)");
}

TEST_F(CatalogueTest, EscapesAndNulKeepWholeTextInStore) {
  const Catalogue catalogue = Load("escapes", R"(TAG "E" "q\"s\'b\\n\nr\rt\t" "a\0b")");
  EXPECT_EQ(catalogue.GetString("E", 0), "q\"s'b\\n\nr\rt\t");
  EXPECT_EQ(catalogue.GetString("E", 1), "a");  // lookups stop at the NUL

  // Merging copies the whole text, so the same file read again agrees with
  // the merged copy, and a file that differs only after the NUL does not.
  Catalogue merged;
  merged.Merge(catalogue);
  const Catalogue same = Load("same", R"(TAG "E" "q\"s\'b\\n\nr\rt\t" "a\0b" "more")");
  const Catalogue after = Load("after", R"(TAG "E" "q\"s\'b\\n\nr\rt\t" "a\0c" "more")");
  // same is longer (3 strings against 2) and matches items 0 and 1, NUL tail included, so it takes
  // over; after differs only in the byte past the NUL in item 1, counted from 0, and is refused.
  merged.Merge(same);
  EXPECT_EQ(merged.GetArrayCount("E"), 3);
  EXPECT_EQ(ErrorOf([&] { merged.Merge(after); }),
            "Catalogue Error: CLE0019: Two tags with the same name \"E\" but different contents "
            "at item 1");
}

// Builds catalogues from file texts for the merge tests.
class MergeTest : public CatalogueTest {
 protected:
  Catalogue From(const std::string& contents) { return Load("m" + std::to_string(next++), contents); }
  int next = 0;
};

TEST_F(MergeTest, LongerTagReplacesShorterLeavesAlone) {
  Catalogue merged;
  // Merging into an empty catalogue keeps the ids: A holds 0 to 2, Keep 3.
  merged.Merge(From("TAG \"A\" \"1\" \"2\" \"3\"  TAG \"Keep\" \"k\""));
  EXPECT_EQ(merged.GetArrayCount("A"), 3);
  EXPECT_EQ(merged.GetFirstId("A"), 0);

  // The longer A agrees on its first three strings, so it replaces the old one; its strings are
  // appended after the 4 already stored, and the old A's ids 0 to 2 are dropped.
  merged.Merge(From("TAG \"A\" \"1\" \"2\" \"3\" \"4\" \"5\"  TAG \"New\""));
  EXPECT_EQ(merged.GetArrayCount("A"), 5);
  EXPECT_EQ(merged.GetFirstId("A"), 4);  // after the first merge's 4 strings
  EXPECT_EQ(merged.GetString("A", 4), "5");
  EXPECT_EQ(ErrorOf([&] { merged.GetStringById(0); }),
            "Catalogue Error: CLE0017: Couldn't find string <0>");  // old strings removed
  EXPECT_EQ(merged.GetArrayCount("New"), 0);                        // new tags always come
  EXPECT_EQ(merged.GetString("Keep", 0), "k");

  // A shorter plain tag leaves the longer one in place.
  merged.Merge(From("TAG \"A\" \"1\" \"2\""));
  EXPECT_EQ(merged.GetArrayCount("A"), 5);
  EXPECT_EQ(merged.GetFirstId("A"), 4);
}

TEST_F(MergeTest, OverridesWinAndAreNotChecked) {
  Catalogue merged;
  merged.Merge(From("TAG \"A\" \"1\" \"2\" \"3\"  TAG \"B\" \"b\""));
  // The override's x and y differ from 1, 2, 3, yet no error comes: an incoming override is taken
  // without comparison.
  merged.Merge(From("TAG OVERRIDE \"A\" \"x\" \"y\""));
  EXPECT_EQ(merged.GetArrayCount("A"), 2);
  EXPECT_EQ(merged.GetString("A", 0), "x");
  EXPECT_TRUE(merged.Tags().at("A").isOverride);

  // An override in the merged catalogue stays against a longer plain tag,
  // which is not checked against it either...
  merged.Merge(From("TAG \"A\" \"p\" \"q\" \"r\" \"s\""));
  EXPECT_EQ(merged.GetString("A", 0), "x");
  EXPECT_EQ(merged.GetArrayCount("A"), 2);
  // ...but gives way to another override, whatever its length.
  merged.Merge(From("TAG OVERRIDE \"A\" \"z\""));
  EXPECT_EQ(merged.GetArrayCount("A"), 1);
  EXPECT_EQ(merged.GetString("A", 0), "z");
}

TEST_F(MergeTest, DisagreementStopsBeforeAnythingIsMerged) {
  Catalogue merged;
  merged.Merge(From("TAG \"A\" \"1\" \"2\" \"3\""));
  const Catalogue other = From("TAG \"A\" \"1\" \"two\" \"3\" \"4\"  TAG \"B\" \"b\"");
  EXPECT_EQ(ErrorOf([&] { merged.Merge(other); }),
            "Catalogue Error: CLE0019: Two tags with the same name \"A\" but different contents "
            "at item 1");
  // The check gives the same result run from the other side.
  EXPECT_EQ(ErrorOf([&] { other.CheckConsistency(merged); }),
            "Catalogue Error: CLE0019: Two tags with the same name \"A\" but different contents "
            "at item 1");
  // Item 1 is "2" against "two"; the tag count staying 1 shows B was not added either.
  EXPECT_EQ(merged.Tags().size(), 1u);
  EXPECT_EQ(merged.GetArrayCount("A"), 3);

  // Strings past the shorter tag are not compared.
  EXPECT_EQ(ErrorOf([&] { merged.CheckConsistency(From("TAG \"A\" \"1\"")); }), "no error");
}

TEST_F(MergeTest, MovingMergeTakesTheTextsAndEmptiesTheSource) {
  Catalogue merged;
  merged.Merge(From("TAG \"A\" \"1\"  TAG \"B\" \"b\""));
  Catalogue other = From("TAG \"A\" \"1\" \"2\"  TAG \"B\"  TAG \"C\" \"c\\0tail\"");
  // The copy is taken before the move, so merging it into a catalogue built the same way gives the
  // reference result.
  const Catalogue copy = other;
  // A with 2 strings replaces A with 1, B with none leaves B holding "b", and C is new.
  merged.Merge(std::move(other));
  EXPECT_TRUE(other.Tags().empty());
  EXPECT_EQ(ErrorOf([&] { other.GetStringById(0); }), "Catalogue Error: CLE0017: Couldn't find string <0>");

  Catalogue copied;
  copied.Merge(From("TAG \"A\" \"1\"  TAG \"B\" \"b\""));
  copied.Merge(copy);
  ASSERT_EQ(merged.Tags().size(), copied.Tags().size());
  for (const auto& [name, info] : copied.Tags()) {
    const TagInfo& moved = merged.Tags().at(name);
    EXPECT_EQ(moved.firstId, info.firstId) << name;
    EXPECT_EQ(moved.count, info.count) << name;
    for (int32_t i = 0; i < info.count; ++i)
      EXPECT_EQ(merged.GetString(name, i), copied.GetString(name, i)) << name;
  }
  EXPECT_EQ(merged.GetString("A", 1), "2");
  EXPECT_EQ(merged.GetString("B", 0), "b");
  // The whole text moved, tail after the NUL included.
  EXPECT_EQ(ErrorOf([&] { merged.CheckConsistency(copy); }), "no error");
}

TEST_F(MergeTest, MergingIntoItselfChangesNothing) {
  Catalogue merged;
  merged.Merge(From("TAG OVERRIDE \"A\" \"1\" \"2\""));
  // Merging a catalogue into itself, by copy or by move, leaves A where it was: first id 0, its
  // strings in place.
  merged.Merge(merged);
  merged.Merge(std::move(merged));
  EXPECT_EQ(merged.GetFirstId("A"), 0);
  EXPECT_EQ(merged.GetString("A", 1), "2");
}

}  // namespace
}  // namespace catalogue

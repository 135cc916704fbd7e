/*
 * Checks how catalogue file paths are split into parts, and which language version
 * ListCatalogueFiles keeps for each catalogue in a real folder. The splitting test runs a shared
 * table plus the table for the running platform, since the platforms end folders at different
 * characters. SelectionTest writes empty files into a sub-folder, lists it, and cuts off the
 * directory and its added separator, so cases compare bare file names.
 */
#include "catalogue/CatalogueFileSelection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <vector>

#include "platform/ProgramFolder.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace catalogue {
namespace {

TEST(CatalogueFileParts, SplitsPathIntoDirectoryBaseLanguageRegionExtension) {
  struct Case {
    std::string path, directory, base, language, region, extension;
  };
  // The name is cut off after the last folder end before any dot is looked for, so the "x.y"
  // folder leaves the extension empty, while "a.b.catalogue" takes ".b.catalogue" from its first
  // dot; "menu--GB" gives an empty language and region "GB".
  const Case cases[] = {
      {"menu-en-GB.catalogue", "", "menu", "en", "GB", ".catalogue"},
      {"menu.catalogue", "", "menu", "", "", ".catalogue"},
      {"a-b-c-d.catalogue", "", "a", "b", "c-d", ".catalogue"},
      {"a.b.catalogue", "", "a", "", "", ".b.catalogue"},
      {"data/x.y/menu-de", "data/x.y/", "menu", "de", "", ""},
      {"menu-en-.catalogue", "", "menu", "en", "", ".catalogue"},
      {"menu--GB.catalogue", "", "menu", "", "GB", ".catalogue"},
  };
  // Linux: only '/' separates folders; a backslash or colon belongs to the name.
  const Case posix[] = {
      {"D:\\data\\menu-fr.catalogue", "", "D:\\data\\menu", "fr", "", ".catalogue"},
      {"/d/C:menu.catalogue", "/d/", "C:menu", "", "", ".catalogue"},
  };
  // Windows: a folder ends at '/', '\\' or a drive's colon.
  const Case windows[] = {
      {"D:\\data\\menu-fr.catalogue", "D:\\data\\", "menu", "fr", "", ".catalogue"},
      {"/d/C:menu.catalogue", "/d/C:", "menu", "", "", ".catalogue"},
  };
  // Only one platform table joins the shared cases: on POSIX "D:\data\menu-fr.catalogue" has no
  // folder end, so the whole prefix lands in base.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  if (testsupport::kOnWindows) {
    all.insert(all.end(), std::begin(windows), std::end(windows));
  } else {
    all.insert(all.end(), std::begin(posix), std::end(posix));
  }
  for (const Case& c : all) {
    const CatalogueFileParts parts = CatalogueFileParts::FromPath(c.path);
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.base, c.base) << c.path;
    EXPECT_EQ(parts.language, c.language) << c.path;
    EXPECT_EQ(parts.region, c.region) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
  }
}

// Writes the named (empty) files into the sub-folder `sub` of the test's
// folder and returns the file names ListCatalogueFiles chooses there for
// `languageId`.
class SelectionTest : public ::testing::Test {
 protected:
  std::vector<std::string> Choose(const std::vector<std::string>& files, const std::string& languageId,
                                  const std::string& sub = ".") {
    for (const std::string& name : files) folder.Write(sub + "/" + name, "");
    // The directory has no trailing separator, so ListCatalogueFiles appends
    // platform::kFolderSeparator, which is why the prefix below is built with it rather than with
    // '/'.
    const std::string directory = folder.Path() + "/" + sub;
    std::vector<std::string> paths;
    EXPECT_TRUE(ListCatalogueFiles(directory, languageId, "*.catalogue", paths));
    std::vector<std::string> names;
    const std::string prefix = directory + platform::kFolderSeparator;
    for (const std::string& path : paths) {
      EXPECT_EQ(path.substr(0, prefix.size()), prefix);
      names.push_back(path.substr(prefix.size()));
    }
    return names;
  }

  testsupport::TestFolder folder{"catalogue"};
};

TEST_F(SelectionTest, PreferencesInOrder) {
  struct Case {
    std::vector<std::string> files;
    std::string languageId;
    std::string chosen;
  };
  const std::vector<std::string> three = {"menu.catalogue", "menu-de.catalogue", "menu-en-GB.catalogue"};
  // Worked through: for "en-US" no file has language "en", so preference 3 picks the neutral
  // "menu.catalogue"; for "de-AT" preference 2 picks "menu-de" before 3 is tried; "en" never
  // equals "EN", so "menu-EN" wins only at preference 4; for "de-CH" preference 1 picks
  // "menu-de-CH" wherever it is listed.
  const Case cases[] = {
      {three, "de", "menu-de.catalogue"},        // language, no region
      {three, "en-GB", "menu-en-GB.catalogue"},  // language and region
      {three, "en-US", "menu.catalogue"},        // neutral version
      {three, "fr", "menu.catalogue"},
      {three, "de-AT", "menu-de.catalogue"},  // language without region beats neutral
      {{"menu-EN.catalogue", "menu-de.catalogue"}, "fr", "menu-EN.catalogue"},
      {{"menu-EN.catalogue", "menu-de.catalogue"}, "en", "menu-EN.catalogue"},  // case counts
      {{"menu-EN-US.catalogue", "menu-EN.catalogue"}, "fr", "menu-EN.catalogue"},
      {{"menu-EN-US.catalogue", "menu-de.catalogue"}, "fr", "menu-EN-US.catalogue"},
      {{"menu-de.catalogue", "menu-it.catalogue"}, "fr", "menu-de.catalogue"},  // first listed
      {{"menu-it.catalogue", "menu-EN-US.catalogue"}, "en-US", "menu-EN-US.catalogue"},
      {{"menu-de-CH.catalogue", "menu-de.catalogue"}, "de-CH", "menu-de-CH.catalogue"},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Each case gets its own sub-folder, so files written for earlier cases do not join later
    // groups.
    const std::string sub = "case" + std::to_string(index++);
    EXPECT_EQ(Choose(c.files, c.languageId, sub), std::vector<std::string>{c.chosen})
        << c.languageId << " with " << c.files.front() << ", " << c.files.back();
  }
}

TEST_F(SelectionTest, OneFilePerCatalogueInByteOrderOfPaths) {
  // "notes.txt" fails the pattern; "alpha.x.catalogue" is its own group because its extension is
  // ".x.catalogue"; "beta-it" is kept at preference 6. The sort is by bytes, so "Zeta" comes
  // before "alpha", as uppercase ASCII letters sort below lowercase.
  EXPECT_EQ(Choose({"zeta-de.catalogue", "Zeta.catalogue", "alpha.catalogue", "alpha-de.catalogue",
                    "alpha.x.catalogue", "beta-it.catalogue", "notes.txt"},
                   "de"),
            (std::vector<std::string>{"Zeta.catalogue", "alpha-de.catalogue", "alpha.x.catalogue",
                                      "beta-it.catalogue", "zeta-de.catalogue"}));
}

TEST_F(SelectionTest, ChosenPathIsTheListedFileEvenWithEmptyLanguageOrRegion) {
  // Rebuilt from its parts this would read "menu-en.catalogue", which does
  // not exist.
  EXPECT_EQ(Choose({"menu-en-.catalogue", "menu-de.catalogue"}, "en"),
            std::vector<std::string>{"menu-en-.catalogue"});
  // "help--GB" has an empty language and region "GB", so for "fr" only preference 6 accepts it,
  // and the returned path keeps both dashes.
  EXPECT_EQ(Choose({"help--GB.catalogue"}, "fr", "other"), std::vector<std::string>{"help--GB.catalogue"});
}

TEST_F(SelectionTest, SkipsDirectoriesNamedLikeCatalogues) {
  // The directory sits in the folder that Choose lists with sub "." and matches "*.catalogue", so
  // only the skipping of directories keeps it out.
  std::filesystem::create_directories(folder.Path() + "/sub.catalogue");
  EXPECT_EQ(Choose({"menu.catalogue"}, "en"), std::vector<std::string>{"menu.catalogue"});
}

TEST_F(SelectionTest, FailsForMissingFolderOrNoMatchingName) {
  folder.Write("readme.txt", "");
  std::vector<std::string> paths = {"stale"};
  // Only "readme.txt" is there, so nothing matches; the call returns false and clears the "stale"
  // entry.
  EXPECT_FALSE(ListCatalogueFiles(folder.Path(), "en", "*.catalogue", paths));
  EXPECT_TRUE(paths.empty());
  EXPECT_FALSE(ListCatalogueFiles(folder.Path() + "/missing", "en", "*.catalogue", paths));
  EXPECT_FALSE(ListCatalogueFiles(folder.Write("file.catalogue", ""), "en", "*.catalogue", paths));
}

TEST_F(SelectionTest, DirectoryGetsOneSeparator) {
  folder.Write("menu.catalogue", "");
  std::vector<std::string> paths;
  ASSERT_TRUE(ListCatalogueFiles(folder.Path(), "en", "*.catalogue", paths));
  const std::string inFolder = folder.Path() + platform::kFolderSeparator + "menu.catalogue";
  EXPECT_EQ(paths, std::vector<std::string>{inFolder});
  // A trailing '/' counts as a folder end, so nothing is appended and the paths keep that '/'.
  ASSERT_TRUE(ListCatalogueFiles(folder.Path() + "/", "en", "*.catalogue", paths));
  EXPECT_EQ(paths, std::vector<std::string>{folder.Path() + "/menu.catalogue"});

  // An empty directory is the current folder; the paths are bare names.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  const bool listed = ListCatalogueFiles("", "en", "*.catalogue", paths);
  // The working folder is restored before the assertion, since a failing ASSERT returns from the
  // test at once.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(listed);
  EXPECT_EQ(paths, std::vector<std::string>{"menu.catalogue"});
}

}  // namespace
}  // namespace catalogue

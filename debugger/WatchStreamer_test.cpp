/*
 * Checks the list file reader at three levels: ReadEntries on raw text, the file paths for agent
 * and named windows, and Load across real files, including its empty entry after each file. A last
 * test runs every entry of the list files shipped with the program in the simulated engine. Read
 * and Entries_ flatten the parallel label and text vectors into pairs, so each case is compared as
 * one list.
 */
#include "debugger/WatchStreamer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace debugger {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries Read(std::string_view content) {
  std::vector<std::string> labels;
  std::vector<std::string> texts;
  WatchStreamer::ReadEntries(content, labels, texts);
  Entries entries;
  for (size_t i = 0; i < labels.size(); ++i) entries.emplace_back(labels[i], texts[i]);
  return entries;
}

Entries Entries_(const WatchStreamer& streamer) {
  Entries entries;
  for (size_t i = 0; i < streamer.size(); ++i)
    entries.emplace_back(streamer.labels()[i], streamer.texts()[i]);
  return entries;
}

// Writes in binary so that "\n" stays a bare line feed on every platform, and creates the game
// sub-folder when it is missing.
void Write(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

TEST(WatchStreamerTest, ReadsPairsOfLines) {
  struct Case {
    const char* name;
    std::string content;
    Entries expected;
  };
  const std::string longLine(5000, 'x');
  // This is what a 5000-character line keeps: its first kLineRoom characters.
  const std::string cut(WatchStreamer::kLineRoom, 'x');
  const Case cases[] = {
      // clang-format off
      {"empty file", "", {}},
      {"caption and text", "Age\noutv ov00\n", {{"Age", "outv ov00"}}},
      {"no line end at the end", "Age\noutv ov00", {{"Age", "outv ov00"}}},
      {"empty caption shows the text", "\noutv posx\n", {{"outv posx", "outv posx"}}},
      {"blank pair is an empty entry", "A\nouta\n\n\nB\noutb\n",
       {{"A", "outa"}, {"", ""}, {"B", "outb"}}},
      {"odd number of lines", "A\nouta\nB\n", {{"A", "outa"}, {"B", ""}}},
      {"CR LF read as LF", "A\r\nouta\r\n", {{"A", "outa"}}},
      {"lone CR is kept", "A\rB\nouta\n", {{"A\rB", "outa"}}},
      {"long caption is cut and ends the file", longLine + "\nouta\nB\noutb\n", {{cut, ""}}},
      {"long text is cut and ends the file", "A\n" + longLine + "\nB\noutb\n", {{"A", cut}}},
      {"a line of exactly the room is whole", "A\n" + cut + "\nB\noutb\n", {{"A", cut}, {"B", "outb"}}},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.content), c.expected) << c.name;
}

TEST(WatchStreamerTest, FilesOfAnAgentWindowFromGeneralToSpecific) {
  // A game name with a space is still usable, so its four paths follow the four in the program
  // folder.
  WatchStreamer streamer(WatchStreamer::kAlwaysSuffix, "/opt/z", "Sample World");
  const std::vector<std::string> expected = {
      "/opt/z/0.0.0.always.txt",
      "/opt/z/2.0.0.always.txt",
      "/opt/z/2.13.0.always.txt",
      "/opt/z/2.13.5000.always.txt",
      "/opt/z/Sample World/0.0.0.always.txt",
      "/opt/z/Sample World/2.0.0.always.txt",
      "/opt/z/Sample World/2.13.0.always.txt",
      "/opt/z/Sample World/2.13.5000.always.txt",
  };
  EXPECT_EQ(streamer.FilePaths({2, 13, 5000, 1234}, "ignored"), expected);
  // The unique id never selects a file; a missing classifier part means the name.
  EXPECT_EQ(streamer.FilePaths({2, 13, -1, 1234}, "Unspecified"),
            (std::vector<std::string>{"/opt/z/Unspecified.always.txt",
                                      "/opt/z/Sample World/Unspecified.always.txt"}));
  // None of these names gives a sub-folder, so only the program folder's path is left.
  for (const char* game : {"", ".", "..", "a/b"}) {
    WatchStreamer odd(WatchStreamer::kOptionalSuffix, "/opt/z", game);
    EXPECT_EQ(odd.FilePaths({}, "Global"), std::vector<std::string>{"/opt/z/Global.optional.txt"})
        << "game name '" << game << "'";
  }
}

TEST(WatchStreamerTest, LoadConcatenatesFilesWithAnEmptyEntryAfterEach) {
  const testsupport::TestFolder test("watchstreamer");
  const std::filesystem::path& folder = test.path();
  WatchStreamer agent(WatchStreamer::kAlwaysSuffix, folder.string(), "Game");
  agent.Load({2, 13, 5000, 7}, "");
  // Four stems in each of two folders gives eight slots, each holding only its appended empty
  // entry.
  EXPECT_EQ(Entries_(agent), Entries(8, {"", ""})) << "no files: eight empty entries";
  WatchStreamer global(WatchStreamer::kAlwaysSuffix, folder.string(), "Game");
  global.Load({}, "Global");
  // One name in each of two folders gives two slots.
  EXPECT_EQ(Entries_(global), Entries(2, {"", ""})) << "no files: two empty entries";

  Write(folder / "0.0.0.always.txt", "Id\noutv unid\n");
  Write(folder / "2.13.5000.always.txt", "\noutv ov00\n");
  Write(folder / "Game" / "0.0.0.always.txt", "Game\noutv 1\n");
  Write(folder / "Game" / "2.0.0.always.txt", "Fam\noutv 2");
  Write(folder / "Global.always.txt", "Critters\nouts game \"critters\"\n");
  Write(folder / "Game" / "Global.always.txt", "Ticks\noutv 3\n");
  // A directory at a file's path is not read as a file, so its slot gives only the empty entry.
  std::filesystem::create_directories(folder / "2.13.0.always.txt");  // a folder is no file
  agent.Load({2, 13, 5000, 7}, "");
  // The slots in order are: Id, then empty entries for the missing 2.0.0 and the 2.13.0 folder,
  // then outv ov00 (its empty caption shows the text), then Game and Fam from the sub-folder, each
  // followed by its empty entry, and the last two sub-folder files are missing.
  const Entries expected = {{"Id", "outv unid"},        {"", ""}, {"", ""},           {"", ""},
                            {"outv ov00", "outv ov00"}, {"", ""}, {"Game", "outv 1"}, {"", ""},
                            {"Fam", "outv 2"},          {"", ""}, {"", ""},           {"", ""}};
  EXPECT_EQ(Entries_(agent), expected);
  // A key with all parts -1 falls back to the name, the same as a default key.
  global.Load({-1, -1, -1, -1}, "Global");
  EXPECT_EQ(Entries_(global),
            (Entries{{"Critters", "outs game \"critters\""}, {"", ""}, {"Ticks", "outv 3"}, {"", ""}}));
}

}  // namespace
}  // namespace debugger

#include "debugger/WatchTexts.h"
#include "enginesim/SimEngine.h"

namespace debugger {
namespace {

// The list files shipped beside the program (the build copies them there)
// run in the sample engine, each row against the target of the windows that
// read it.
TEST(WatchStreamerTest, ShippedListsRunInTheSampleEngine) {
  // This is the folder of the test program, where the shipped list files are copied.
  const std::filesystem::path folder = testsupport::ProgramDirectory();
  const std::pair<const char*, std::string> lists[] = {
      // clang-format off
      {"Global.always.txt", ""},
      {"Hotspot.always.txt", std::string(kHotspotTarget) + " "},
      {"0.0.0.always.txt", "targ agnt 1001 "},
      {"2.13.5000.always.txt", "targ agnt 1001 "},
      {"2.13.5000.optional.txt", "targ agnt 1001 "},
      // clang-format on
  };
  enginesim::SimEngine engine;
  for (const auto& [name, target] : lists) {
    std::ifstream in(folder / name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> labels;
    std::vector<std::string> texts;
    WatchStreamer::ReadEntries(content, labels, texts);
    EXPECT_GE(labels.size(), 2u) << name;
    for (const std::string& text : texts) {
      if (text.empty()) continue;
      // Each text is prefixed with the target of the windows that read that list. Global has no
      // target, so its rows are sent as they are.
      enginesim::SimReply reply = engine.HandleRequest("execute\n" + target + text);
      // A non-zero status means the engine rejected that row, and the message names the file and
      // the text.
      EXPECT_EQ(reply.status, 0u) << name << ": " << text << ": " << reply.text;
    }
  }
}

}  // namespace
}  // namespace debugger

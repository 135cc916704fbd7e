#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/AgentKey.h"

namespace debugger {

// Reads the watch list files that a watch window starts with
// (".always.txt") or offers in its context menu (".optional.txt").
//
// A list file is plain text in pairs of lines: a caption, then a VESK
// text; an empty caption means the VESK text doubles as the caption, and a
// pair of two empty lines is an empty entry (a separator in the menu, skipped
// as a starting row). A CR before a line feed is dropped. A line longer than
// kLineRoom characters is cut there and ends the reading of that file.
//
// Files are looked for in the program folder and then in its sub-folder
// named after the game. Windows without a classifier read "<name><suffix>";
// agent windows read, from general to specific, "0.0.0", "F.0.0", "F.G.0"
// and "F.G.S", each followed by the suffix. After each file, found or not,
// one empty entry is appended. Missing or unreadable files are not reported.
class WatchStreamer {
 public:
  static constexpr char kAlwaysSuffix[] = ".always.txt";
  static constexpr char kOptionalSuffix[] = ".optional.txt";
  // Longest line kept; the original reading buffer held this many characters
  // and its terminating zero.
  static constexpr std::size_t kLineRoom = 4094;
  // Larger files are treated as unreadable.
  static constexpr std::size_t kFileLimit = 16u << 20;

  // `programFolder` is the folder of the running program without a trailing
  // '/' (platform::ProgramFolder()); `gameName` names the game's sub-folder.
  WatchStreamer(std::string suffix, std::string programFolder, std::string gameName);

  // Replaces the entries with those of every file that applies to `key` and
  // `name`, in reading order.
  void Load(const AgentKey& key, const std::string& name);

  // The paths Load reads for `key` and `name`, in order. A game name that is
  // empty, ".", ".." or holds a '/' names no sub-folder: its files are left
  // out (each still adds its empty entry in Load).
  std::vector<std::string> FilePaths(const AgentKey& key, const std::string& name) const;

  // Appends the entries of one file's `content` (without the trailing empty
  // entry that Load adds after each file).
  static void ReadEntries(std::string_view content, std::vector<std::string>& labels,
                          std::vector<std::string>& texts);

  // Captions (never empty unless the entry is empty) and VESK texts, parallel.
  const std::vector<std::string>& labels() const { return labels_; }
  const std::vector<std::string>& texts() const { return texts_; }
  std::size_t size() const { return labels_.size(); }

 private:
  // The stems read in one folder, in order.
  std::vector<std::string> Stems(const AgentKey& key, const std::string& name) const;
  bool GameFolderUsable() const;

  std::string suffix_;
  std::string programFolder_;
  std::string gameName_;
  std::vector<std::string> labels_;
  std::vector<std::string> texts_;
};

}  // namespace debugger

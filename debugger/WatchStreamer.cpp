/*
 * Finds and parses the watch list files for a window. Stems gives the file name bases for a key or
 * a name, FilePaths combines them with the program folder and, when the name is usable, the game
 * sub-folder. Load reads each path in turn into two parallel vectors. ReadEntries turns one file's
 * text into caption and text pairs, using ReadLine for line endings and the line length limit.
 */
#include "debugger/WatchStreamer.h"

#include <utility>

#include "platform/RegularFile.h"

namespace debugger {

namespace {

// Reads one line of `content` from `pos` as text-mode reading into a buffer
// of kLineRoom characters does. Returns false when nothing was left to read.
// Sets `cut` when the line was longer than the room (the caller stops).
bool ReadLine(std::string_view content, std::size_t& pos, std::string& line, bool& cut) {
  line.clear();
  cut = false;
  if (pos >= content.size()) return false;
  std::size_t end = content.find('\n', pos);
  const bool hasLineFeed = end != std::string_view::npos;
  if (!hasLineFeed) end = content.size();
  std::string_view raw = content.substr(pos, end - pos);
  // Only a CR right before a line feed is dropped. A lone CR inside a line, or at the very end of
  // a file that has no final line feed, stays in the line.
  if (hasLineFeed && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  if (raw.size() > WatchStreamer::kLineRoom) {
    line.assign(raw.substr(0, WatchStreamer::kLineRoom));
    cut = true;
    // Moving pos to the end makes the next ReadLine return false, so a cut line ends the reading
    // of the whole file.
    pos = content.size();
    return true;
  }
  line.assign(raw);
  pos = hasLineFeed ? end + 1 : end;
  return true;
}

}  // namespace

WatchStreamer::WatchStreamer(std::string suffix, std::string programFolder, std::string gameName)
    : suffix_(std::move(suffix)), programFolder_(std::move(programFolder)), gameName_(std::move(gameName)) {}

void WatchStreamer::ReadEntries(std::string_view content, std::vector<std::string>& labels,
                                std::vector<std::string>& texts) {
  std::size_t pos = 0;
  std::string caption;
  std::string text;
  bool cut = false;
  while (ReadLine(content, pos, caption, cut)) {
    // After a cut caption the text stays empty. A caption on the last line gets an empty text,
    // because the second ReadLine clears the line before it finds nothing left.
    if (!cut)
      ReadLine(content, pos, text, cut);
    else
      text.clear();
    labels.push_back(caption.empty() ? text : caption);
    texts.push_back(text);
    if (cut) break;
  }
}

std::vector<std::string> WatchStreamer::Stems(const AgentKey& key, const std::string& name) const {
  // Any negative classifier part falls back to the name. The unique id is never used, so every
  // agent of one classifier reads the same files.
  if (key.family < 0 || key.genus < 0 || key.species < 0) return {name};
  const std::string f = std::to_string(key.family);
  const std::string g = std::to_string(key.genus);
  return {"0.0.0", f + ".0.0", f + "." + g + ".0", f + "." + g + "." + std::to_string(key.species)};
}

bool WatchStreamer::GameFolderUsable() const {
  return !gameName_.empty() && gameName_ != "." && gameName_ != ".." &&
         gameName_.find('/') == std::string::npos;
}

std::vector<std::string> WatchStreamer::FilePaths(const AgentKey& key, const std::string& name) const {
  std::vector<std::string> paths;
  const std::vector<std::string> stems = Stems(key, name);
  for (const std::string& stem : stems) paths.push_back(programFolder_ + "/" + stem + suffix_);
  if (GameFolderUsable()) {
    for (const std::string& stem : stems)
      paths.push_back(programFolder_ + "/" + gameName_ + "/" + stem + suffix_);
  }
  return paths;
}

void WatchStreamer::Load(const AgentKey& key, const std::string& name) {
  labels_.clear();
  texts_.clear();
  const std::size_t perFolder = Stems(key, name).size();
  std::vector<std::string> paths = FilePaths(key, name);
  std::string content;
  std::string reason;
  // The loop runs over the full 2 × stems count even when the game folder is unusable, so the
  // entry layout stays fixed: 8 empty slots for an agent, 2 for a named window. A file that cannot
  // be read contributes only its empty entry.
  for (std::size_t i = 0; i < 2 * perFolder; ++i) {
    if (i < paths.size() &&
        platform::ReadRegularFile(paths[i], kFileLimit, content, reason) == platform::FileRead::kRead) {
      ReadEntries(content, labels_, texts_);
    }
    labels_.emplace_back();
    texts_.emplace_back();
  }
}

}  // namespace debugger

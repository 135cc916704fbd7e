/*
 * Keeps one watch window's state apart from any widget and turns each user action or refresh into
 * engine requests. Init fixes the key, target and name and, on first use only, seeds the rows from
 * the ".always.txt" lists. Each request takes the EngineLink as an argument, and its reply is
 * stored in a row's value, in shownSource_, or returned as a key. Rows are a plain vector whose
 * index is the window's row index. StartListFile reads the same list files again, so that it
 * writes only the rows the other files would not already give.
 */
#include "debugger/WatchModel.h"

#include <fstream>
#include <sstream>

#include "debugger/DebuggerTexts.h"
#include "debugger/WatchTexts.h"
#include "engine/CommandRunner.h"

namespace debugger {

// optionalRows_ is built from programFolder_ and gameName_, so those two members must be declared
// before it, as they are; otherwise it would read moved-from strings.
WatchModel::WatchModel(std::string programFolder, std::string gameName)
    : programFolder_(std::move(programFolder)),
      gameName_(std::move(gameName)),
      optionalRows_(WatchStreamer::kOptionalSuffix, programFolder_, gameName_) {}

// A negative uniqueId marks a window without an agent (Global, Hotspot); its target and name come
// from the caller, while an agent window builds both from the key.
void WatchModel::Init(const AgentKey& key, const std::string& target, const std::string& name) {
  key_ = key;
  if (key.uniqueId < 0) {
    target_ = target;
    name_ = name;
  } else {
    target_ = AgentTarget(key.uniqueId);
    name_ = AgentName(key);
  }
  // Rows already present are kept, so a second Init (Cycle Classifier moving to another agent of
  // the same classifier) only retargets the window and does not append the start rows again.
  if (!rows_.empty()) return;
  WatchStreamer always(WatchStreamer::kAlwaysSuffix, programFolder_, gameName_);
  always.Load(key_, name_);
  // The entries with an empty label are the separators and the empty entries that Load appends
  // after each file. An entry with a caption but no text still becomes a row with an empty text.
  for (size_t i = 0; i < always.size(); ++i) {
    if (!always.labels()[i].empty())
      InsertRow(static_cast<int>(rows_.size()), always.labels()[i], always.texts()[i]);
  }
}

std::string WatchModel::Title() const { return WatchTitle(name_, target_); }

// An index equal to the row count appends, which is how Init and AddSetVariables add rows at the
// end; the value starts empty until the next RefreshValues.
int WatchModel::InsertRow(int index, const std::string& caption, const std::string& text) {
  if (index < 0 || index > static_cast<int>(rows_.size())) return -1;
  rows_.insert(rows_.begin() + index, Row{caption.empty() ? text : caption, text, ""});
  return index;
}

bool WatchModel::DeleteRow(int index) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return false;
  rows_.erase(rows_.begin() + index);
  return true;
}

// Out-of-range indexes are ignored silently, unlike DeleteRow, which reports them.
void WatchModel::SetRowText(int index, const std::string& text) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  rows_[index].text = text;
  rows_[index].label = text;
}

void WatchModel::ShowRowText(int index) {
  if (index >= 0 && index < static_cast<int>(rows_.size())) rows_[index].label = rows_[index].text;
}

// Execute's result is ignored: a failure text lands in the value just as a reply does, so the
// window shows either one.
void WatchModel::RefreshValues(EngineLink& engine) {
  for (Row& row : rows_) engine.Execute(RowText(target_, row.text), row.value);
}

// There are three outcomes: the engine's failure text, an empty text when the target runs nothing,
// or the fetched script with the offset of its running command.
WatchModel::SourceView WatchModel::RefreshSource(EngineLink& engine) {
  SourceView view;
  std::string reply;
  if (!engine.Execute(SourceQueryText(target_), reply)) {
    view.text = reply;
  } else if (const SourcePosition at = ParseSourceReply(reply); at.hasTarget != 1) {
    view.text = "";
  } else if (at.family < 0 || at.genus < 0 || at.species < 0 || at.event < 0 || at.position < 0 ||
             at.family > 255 || at.genus > 255 || at.species > 65535 || at.event > 65535) {
    // A classifier part out of the range the engine keys scripts by is no
    // script either (it would name another script once narrowed).
    view.text = kNotInScriptText;
  } else {
    // headLength is the length of the "scrp f g s e " head the fetch puts before the body; for
    // example, 17 for "scrp 2 13 5000 9 " plus a position of 4 gives an offset of 21.
    int headLength = 0;
    view.text = engine.FetchScriptSource(static_cast<std::uint8_t>(at.family), static_cast<std::uint8_t>(at.genus),
                                         static_cast<std::uint16_t>(at.species),
                                         static_cast<std::uint16_t>(at.event), headLength);
    // A failure text has no running command to mark.
    if (headLength > 0) view.commandOffset = at.position + headLength;
  }
  // shownSource_ starts empty, so a first refresh that yields "" does not count as a change, while
  // any other first text does.
  view.changed = view.text != shownSource_;
  shownSource_ = view.text;
  return view;
}

// The returned key keeps this window's classifier and only swaps the unique id. Both a failed
// request and a reply without a leading integer give nothing.
std::optional<AgentKey> WatchModel::CycleClassifier(EngineLink& engine) const {
  std::string reply;
  if (!engine.Execute(CycleClassifierText(key_), reply)) return std::nullopt;
  const std::optional<std::int32_t> id = LeadingInteger(reply);
  if (!id) return std::nullopt;
  AgentKey key = key_;
  key.uniqueId = *id;
  return key;
}

// Values that do not start with a non-negative integer (a failure text, "-1", an empty value) are
// rejected before the engine is asked.
std::optional<AgentKey> WatchModel::RowAgent(EngineLink& engine, int index) const {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return std::nullopt;
  const std::optional<std::int32_t> id = LeadingInteger(rows_[index].value);
  if (!id || *id < 0) return std::nullopt;
  // The classifier parts start at -1 and are filled in from the engine's reply; for example, "2 13
  // 5002" for id 1004 gives {2, 13, 5002, 1004}.
  AgentKey key{-1, -1, -1, *id};
  std::string reply;
  // An id the engine knows no agent by is no agent's id.
  if (!engine.Execute(ClassifierQuery(*id), reply)) return std::nullopt;
  ParseClassifierReply(reply, key);
  return key;
}

// FollowText picks starting or stopping by comparing followedId with this window's key; the reply
// is discarded.
void WatchModel::FollowAgentsCode(EngineLink& engine, std::int32_t followedId) const {
  std::string reply;
  engine.Execute(FollowText(followedId, key_, target_), reply);
}

// The file is read again each time, so edits to the ".optional.txt" files show up in the next
// context menu.
const WatchStreamer& WatchModel::LoadOptionalRows() {
  optionalRows_.Load(key_, name_);
  return optionalRows_;
}

// A window without a target has no object variables to ask for, so it adds nothing and reports 0
// rather than -1.
int WatchModel::AddSetVariables(EngineLink& engine) {
  if (!HasTarget()) return 0;
  int added = 0;
  for (int i = 0; i < kObjectVariables; ++i) {
    const std::string variable = ObjectVariable(i);
    bool shown = false;
    // A variable already read by any row, whatever its caption, is skipped, so pressing Add
    // Variables twice adds nothing new the second time.
    for (const Row& row : rows_) {
      const std::optional<VariableRow> read = ReadVariableRow(row.text);
      shown = shown || (read && read->variable == variable);
    }
    if (shown) continue;
    std::string reply;
    std::string text = "outv " + variable;
    if (engine.Execute(RowText(target_, text), reply)) {
      // An outv reply of "0" is taken to mean an unset variable and gets no row.
      if (reply == "0") continue;
    } else {
      // Text makes outv fail; so does a missing engine, which outs tells.
      text = "outs " + variable;
      if (!engine.Execute(RowText(target_, text), reply)) {
        // Only the connect-failed text aborts the whole pass. Rows added before that stay, and the
        // count is returned so the caller does not report a failure after partial success.
        if (reply == engine::CommandRunner::kConnectFailedText) return added > 0 ? added : -1;
        continue;
      }
      if (reply.empty()) continue;
    }
    // The caption is left empty, so the row is labelled with its outv or outs text, and the reply
    // just received is kept as its value without waiting for a refresh.
    InsertRow(static_cast<int>(rows_.size()), "", text);
    rows_.back().value = reply;
    ++added;
  }
  return added;
}

bool WatchModel::ValueEditable(int index) const {
  return index >= 0 && index < static_cast<int>(rows_.size()) && ReadVariableRow(rows_[index].text).has_value();
}

// Errors come from three places: this function's own text, AssignmentText when the value cannot be
// written to that variable, or the engine's reply.
bool WatchModel::SetRowValue(EngineLink& engine, int index, const std::string& value, std::string& error) {
  if (!ValueEditable(index)) {
    error = "This row does not read one variable.";
    return false;
  }
  const std::optional<std::string> assignment = AssignmentText(*ReadVariableRow(rows_[index].text), value, error);
  if (!assignment) return false;
  std::string reply;
  if (!engine.Execute(RowText(target_, *assignment), reply)) {
    error = reply;
    return false;
  }
  return true;
}

// FilePaths always holds at least one stem's path, and its last entry is the most specific file:
// the game folder's one when that folder is usable, otherwise the program folder's.
bool WatchModel::StartListFile(std::string& path, std::string& content, std::string& error) const {
  WatchStreamer streamer(WatchStreamer::kAlwaysSuffix, programFolder_, gameName_);
  const std::vector<std::string> paths = streamer.FilePaths(key_, name_);
  if (paths.empty()) {
    error = "This window has no start list.";
    return false;
  }
  path = paths.back();
  // The rows the other files give, to be left out.
  std::vector<std::pair<std::string, std::string>> given;
  // Files that are missing or unreadable give no rows. Content beyond kFileLimit is cut before
  // parsing rather than rejecting the file, unlike Load.
  for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
    std::ifstream in(paths[i], std::ios::binary);
    if (!in) continue;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::vector<std::string> labels, texts;
    WatchStreamer::ReadEntries(bytes.str().substr(0, WatchStreamer::kFileLimit), labels, texts);
    for (std::size_t e = 0; e < labels.size(); ++e)
      if (!labels[e].empty()) given.emplace_back(labels[e], texts[e]);
  }
  content.clear();
  std::size_t next = 0;  // the first given row not yet matched, in order
  // This is an in-order match. Each row that equals the next given entry is consumed, and any
  // other row is written. For example, given [(Id, outv unid)] and rows [Id/outv unid, outv
  // posx/outv posx], the content is "\r\noutv posx\r\n".
  for (const Row& row : rows_) {
    if (next < given.size() && given[next].first == row.label && given[next].second == row.text) {
      ++next;
      continue;
    }
    for (const std::string* line : {&row.label, &row.text}) {
      // A line break would split the row into extra entries when read back, and a longer line
      // would be cut and end the file, so such rows refuse the whole save.
      if (line->find_first_of("\r\n") != std::string::npos || line->size() > WatchStreamer::kLineRoom) {
        error = "The row \"" + row.label + "\" cannot be kept in a list file (a line break, or longer than " +
                std::to_string(WatchStreamer::kLineRoom) + " characters).";
        return false;
      }
    }
    // An empty caption line: the text doubles as the caption.
    content += (row.label == row.text ? std::string() : row.label) + "\r\n" + row.text + "\r\n";
  }
  return true;
}

}  // namespace debugger


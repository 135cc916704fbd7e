#pragma once

// What a watch window is, without the window: its key, target and name, its
// rows with their last values, the script source it last showed, and every
// request it makes of the engine. The window (CWatchDialog) shows what the
// model returns and hands it the user's edits; each refresh takes the
// engine link, so a test follows a refresh from here to the texts the
// engine is sent.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "debugger/AgentKey.h"
#include "debugger/EngineLink.h"
#include "debugger/WatchStreamer.h"

namespace debugger {

class WatchModel {
 public:
  struct Row {
    std::string label;  // what column VESK shows: the caption, or the text
    std::string text;   // the VESK the row runs against the target
    std::string value;  // the last reply, success or failure text
  };

  // What the source view shows after a refresh.
  struct SourceView {
    std::string text;        // the script block, a failure text or ""
    bool changed = false;    // differs from the text shown before
    int commandOffset = -1;  // offset in `text` of the running command; -1 none
  };

  // The watch list files are read from `programFolder` and its sub-folder
  // `gameName` (WatchStreamer).
  WatchModel(std::string programFolder, std::string gameName);

  // Sets the model up for a target: an agent key (uniqueId >= 0) makes the
  // target "targ agnt <id>" and the name "<f,g,s>", ignoring `target` and
  // `name`. When there are no rows yet, adds the rows of the ".always.txt"
  // files that apply, skipping empty entries.
  void Init(const AgentKey& key, const std::string& target, const std::string& name);

  const AgentKey& key() const { return key_; }
  const std::string& target() const { return target_; }
  const std::string& name() const { return name_; }
  // "Watch", then " - " + name, then " [" + target + "]", each when not empty.
  std::string Title() const;
  // An agent window: Cycle Classifier and Follow Agent's Code apply.
  bool WatchesAgent() const { return key_.uniqueId >= 0; }
  // Whether the target's script can be shown (there is a target).
  bool HasTarget() const { return !target_.empty(); }

  // --- Rows ---
  const std::vector<Row>& rows() const { return rows_; }
  // Inserts a row labelled `caption` (or `text` when the caption is empty)
  // at `index`. Returns the index, or -1 when it is out of range.
  int InsertRow(int index, const std::string& caption, const std::string& text);
  // Removes row `index`; false when there is none.
  bool DeleteRow(int index);
  // Row `index` runs `text` from now on and is labelled with it.
  void SetRowText(int index, const std::string& text);
  // Labels row `index` with its VESK text, as editing it shows it.
  void ShowRowText(int index);

  // --- Requests of the engine ---
  // Runs every row against the target and keeps each reply as its value.
  void RefreshValues(EngineLink& engine);
  // Where the target's script stands: its source (fetched only when the
  // target runs one) and the running command's offset in it.
  SourceView RefreshSource(EngineLink& engine);
  // The key of the agent before this one in its classifier (the last when
  // this one came first), or nothing when the engine cannot say.
  std::optional<AgentKey> CycleClassifier(EngineLink& engine) const;
  // The key of the agent whose unique id row `index` shows, with its
  // classifier; nothing when the value is not an agent's id.
  std::optional<AgentKey> RowAgent(EngineLink& engine, int index) const;
  // Starts following this agent's code, or stops when `followedId` is it.
  void FollowAgentsCode(EngineLink& engine, std::int32_t followedId) const;

  // --- The inspector ---
  // Add Variables: asks the engine for each of the target's object
  // variables (ov00 to ov99) and adds a row for each that holds anything
  // but the integer 0 ("outv ovNN" for a number or an agent, "outs ovNN"
  // for text), skipping variables a row reads already. Returns how many
  // rows it added; -1 when the engine could not be reached.
  int AddSetVariables(EngineLink& engine);
  // Whether row `index` reads one variable, so that its value can be set.
  bool ValueEditable(int index) const;
  // Sets the variable of row `index` to `value` in the engine. False with
  // the reason in `error` (not such a row, not a value the row can hold, or
  // the engine's failure text).
  bool SetRowValue(EngineLink& engine, int index, const std::string& value, std::string& error);

  // --- Save Rows as Start List ---
  // The list file this window reads last at start (its most specific one)
  // and what it must hold so that a new window of this target starts with
  // exactly the rows of this one: every row not already given, in order, by
  // the other files read at start. False, with the reason in `error`, when
  // a row cannot be written as a list entry.
  bool StartListFile(std::string& path, std::string& content, std::string& error) const;

  // The source view's text after the last RefreshSource.
  const std::string& shownSource() const { return shownSource_; }

  // The context menu's extra rows, read afresh.
  const WatchStreamer& LoadOptionalRows();
  const WatchStreamer& optionalRows() const { return optionalRows_; }

 private:
  std::string programFolder_;
  std::string gameName_;
  AgentKey key_;
  std::string target_;
  std::string name_;
  std::vector<Row> rows_;
  std::string shownSource_;  // the source view's text after the last refresh
  WatchStreamer optionalRows_;
};

}  // namespace debugger

#pragma once

// What a watch window shows and sends, without any window: its titles and
// names, the VESK texts it has the engine run, and the reading of the
// engine's replies. Every text lives here once; the window and the tests use
// these functions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "debugger/AgentKey.h"

namespace debugger {

// Menu texts; '&' marks the mnemonic, the part after '\t' names the key.
inline constexpr char kAddEntryText[] = "&Add Entry\tIns";
inline constexpr char kDeleteEntryText[] = "&Delete Entry\tDel";
inline constexpr char kEditVeskText[] = "&Edit VESK\tF2";
inline constexpr char kCycleClassifierText[] = "&Cycle Classifier\tY";
inline constexpr char kShowSourceText[] = "&Show Source";
inline constexpr char kAlwaysOnTopText[] = "Always on &Top";
inline constexpr char kFollowAgentsCodeText[] = "&Follow Agent's Code\tI";
inline constexpr char kAddVariablesText[] = "Add &Variables";
inline constexpr char kSaveStartListText[] = "Save Rows as Start &List";

// The list's column headers.
inline constexpr char kVeskColumn[] = "VESK";
inline constexpr char kValueColumn[] = "Value";

// Names of the windows without a classifier, and their targets.
inline constexpr char kGlobalName[] = "Global";
inline constexpr char kHotspotName[] = "Hotspot";
inline constexpr char kUnspecifiedName[] = "Unspecified";
inline constexpr char kHotspotTarget[] = "doif hots eq null stop endi targ hots";

// The row that Add Entry inserts.
inline constexpr char kNewRowText[] = "outv";
// The source view's text for a target that runs no script.
inline constexpr char kNotInScriptText[] = "Currently not in a script";

// Asked of the target for the source view (it begins with a blank).
inline constexpr char kSourceQuery[] =
    " doif targ = null outv 0 else outv 1 outs \" \" outv codf outs \" \" outv codg "
    "outs \" \" outv cods outs \" \" outv code outs \" \" outv codp outs \" \" endi";

// "targ agnt " + uniqueId: the target of an agent window.
std::string AgentTarget(std::int32_t uniqueId);
// "<" + family + "," + genus + "," + species + ">": an agent window's name.
std::string AgentName(const AgentKey& key);
// "Watch", then " - " + name when it is not empty, then " [" + target + "]"
// when it is not empty.
std::string WatchTitle(const std::string& name, const std::string& target);

// What one row has the engine run: target + " " + row.
std::string RowText(const std::string& target, const std::string& row);
// target + kSourceQuery.
std::string SourceQueryText(const std::string& target);

// The six numbers of the source query's reply. Reading stops at the first
// text that is not a decimal integer (or does not fit 32 bits); what was
// not read stays as below.
struct SourcePosition {
  int hasTarget = 0;
  int family = -1;
  int genus = -1;
  int species = -1;
  int event = -1;
  int position = -1;  // offset into the script's source of the running command
};
SourcePosition ParseSourceReply(std::string_view reply);

// Double-click on a row: the agent's classifier, asked by unique id.
std::string ClassifierQuery(std::int32_t uniqueId);
// Family, genus and species from its reply into `key`; each stays -1 when
// it cannot be read.
void ParseClassifierReply(std::string_view reply, AgentKey& key);

// Follow Agent's Code: "dbg: tack null" when `followedId` is the window's
// agent, else "dbg: play " + target + " dbg: tack targ".
std::string FollowText(std::int32_t followedId, const AgentKey& key, const std::string& target);

// Cycle Classifier: targets the agent of the key's classifier enumerated
// just before the key's agent (the last one when it came first), or any
// agent of the classifier when the key's agent is gone, and prints its
// unique id.
std::string CycleClassifierText(const AgentKey& key);

// --- The inspector ---

// A row that reads one variable, "outv ov01" or "outs va00" (ov, va or mv
// and two digits, blanks around allowed): the command and the variable.
struct VariableRow {
  bool isString = false;  // outs, else outv
  std::string variable;   // "ov01"
};
std::optional<VariableRow> ReadVariableRow(std::string_view rowText);
// The assignment of `value` to the variable of `row`: "setv ov01 42" for a
// number (decimal integer or decimal fraction), "sets va00 \"text\"" for
// text (quotes and backslashes escaped). Nothing, with the reason in
// `error`, for a value outv cannot hold or a line break.
std::optional<std::string> AssignmentText(const VariableRow& row, std::string_view value, std::string& error);
// "ov" and two digits: the object variable `index` (0 to 99).
std::string ObjectVariable(int index);
inline constexpr int kObjectVariables = 100;

}  // namespace debugger

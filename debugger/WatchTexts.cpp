/*
 * Builds the texts a watch window has the engine run, and reads the engine's replies back into
 * numbers, without any window. A window's target text is put in front of each row or query.
 * Replies are read left to right, with one position passed to each ReadInteger call, so the first
 * unreadable field stops the reading and leaves the later fields at their defaults. For the
 * inspector, ReadVariableRow accepts only a row that reads one variable, and AssignmentText turns
 * a typed value into a setv or sets request for it.
 */
#include "debugger/WatchTexts.h"

#include <cctype>

#include "debugger/DebuggerTexts.h"

namespace debugger {

std::string AgentTarget(std::int32_t uniqueId) { return "targ agnt " + std::to_string(uniqueId); }

std::string AgentName(const AgentKey& key) {
  return "<" + std::to_string(key.family) + "," + std::to_string(key.genus) + "," +
         std::to_string(key.species) + ">";
}

std::string WatchTitle(const std::string& name, const std::string& target) {
  std::string title = "Watch";
  // An empty name or target leaves out its part, so WatchTitle("", "") is just "Watch".
  if (!name.empty()) title += " - " + name;
  if (!target.empty()) title += " [" + target + "]";
  return title;
}

std::string RowText(const std::string& target, const std::string& row) { return target + " " + row; }

std::string SourceQueryText(const std::string& target) { return target + kSourceQuery; }

// Fields keep their defaults until read: "1 2 13 x 9 42" sets hasTarget 1, family 2 and genus 13,
// and leaves species, event and position at -1.
SourcePosition ParseSourceReply(std::string_view reply) {
  SourcePosition result;
  int* fields[] = {&result.hasTarget, &result.family, &result.genus,
                   &result.species,   &result.event,  &result.position};
  std::size_t pos = 0;
  // The array fixes the order of the reply's numbers, and the loop walks it with the same `pos`
  // throughout.
  for (int* field : fields) {
    std::optional<std::int32_t> value = ReadInteger(reply, pos);
    if (!value) break;
    *field = *value;
  }
  return result;
}

std::string ClassifierQuery(std::int32_t uniqueId) {
  return "targ agnt " + std::to_string(uniqueId) + " outv fmly outs \" \" outv gnus outs \" \" outv spcs";
}

void ParseClassifierReply(std::string_view reply, AgentKey& key) {
  std::size_t pos = 0;
  // Works like ParseSourceReply: "2 x" sets only the family, and genus and species keep what `key`
  // already held.
  for (std::int32_t* field : {&key.family, &key.genus, &key.species}) {
    std::optional<std::int32_t> value = ReadInteger(reply, pos);
    if (!value) break;
    *field = *value;
  }
}

std::string FollowText(std::int32_t followedId, const AgentKey& key, const std::string& target) {
  // Follow toggles: when the window's agent is already followed, the text ends the following
  // instead.
  if (followedId == key.uniqueId) return StopFollowingText();
  return "dbg: play " + target + " dbg: tack targ";
}

std::string CycleClassifierText(const AgentKey& key) {
  const std::string u = std::to_string(key.uniqueId);
  const std::string fgs =
      std::to_string(key.family) + " " + std::to_string(key.genus) + " " + std::to_string(key.species);
  // Inside enum, va00 holds the agent enumerated just before, so va01 takes that agent once unid
  // matches. If the key's agent came first, va01 stays null and takes va00, the last agent
  // enumerated. When the agent is gone, rtar targets an agent of the classifier instead.
  return "doif agnt " + u + " <> null " + "seta va00 null seta va01 null enum " + fgs + " " +
         "doif unid = " + u + " seta va01 va00 endi " + "seta va00 targ next " +
         "doif va01 eq null seta va01 va00 endi " + "targ va01 " + "else rtar " + fgs + " " +
         "endi outv unid";
}

std::optional<VariableRow> ReadVariableRow(std::string_view rowText) {
  const std::size_t first = rowText.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  rowText.remove_prefix(first);
  while (!rowText.empty() && rowText.back() == ' ') rowText.remove_suffix(1);
  // After trimming, the row must be exactly a four-letter command, one blank and a four-character
  // variable: "  outs va07 " gives {true, "va07"}.
  if (rowText.size() != 9 || rowText[4] != ' ') return std::nullopt;
  const std::string_view command = rowText.substr(0, 4);
  const std::string_view variable = rowText.substr(5);
  if (command != "outv" && command != "outs") return std::nullopt;
  const std::string_view kind = variable.substr(0, 2);
  if (kind != "ov" && kind != "va" && kind != "mv") return std::nullopt;
  if (!std::isdigit(static_cast<unsigned char>(variable[2])) || !std::isdigit(static_cast<unsigned char>(variable[3])))
    return std::nullopt;
  return VariableRow{command == "outs", std::string(variable)};
}

std::optional<std::string> AssignmentText(const VariableRow& row, std::string_view value, std::string& error) {
  // A line break would split the request, so it is refused before any quoting.
  if (value.find_first_of("\r\n") != std::string_view::npos) {
    error = "A value is one line.";
    return std::nullopt;
  }
  if (row.isString) {
    std::string quoted = "\"";
    for (const char c : value) {
      // Quotes and backslashes each get a backslash, so a"b becomes "a\"b" in the request.
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return "sets " + row.variable + " " + quoted + "\"";
  }
  // A decimal integer or fraction with one optional minus sign.
  std::size_t pos = value.size() > 0 && value[0] == '-' ? 1 : 0;
  std::size_t digits = 0, points = 0;
  // Any other character sets points to 2, which ends the loop and fails the check below. So "-1.5"
  // passes, while "1.2.3", "-", "." and "1e3" fail.
  for (std::size_t i = pos; i < value.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(value[i])))
      ++digits;
    else if (value[i] == '.')
      ++points;
    else
      digits = 0, points = 2;  // not a number
    if (points > 1) break;
  }
  // Besides a missing digit or a second point, a value longer than 24 characters is refused too.
  if (digits == 0 || points > 1 || value.size() > 24) {
    error = "\"" + std::string(value) + "\" is not a number.";
    return std::nullopt;
  }
  return "setv " + row.variable + " " + std::string(value);
}

std::string ObjectVariable(int index) {
  const std::string digits = std::to_string(index);
  // A single digit gets a leading zero: 7 gives "ov07", and 42 gives "ov42".
  return "ov" + std::string(digits.size() < 2 ? "0" : "") + digits;
}

}  // namespace debugger


#include "debugger/WatchTexts.h"

#include "debugger/DebuggerTexts.h"

namespace debugger {

std::string AgentTarget(std::int32_t uniqueId) { return "targ agnt " + std::to_string(uniqueId); }

std::string AgentName(const AgentKey& key) {
  return "<" + std::to_string(key.family) + "," + std::to_string(key.genus) + "," +
         std::to_string(key.species) + ">";
}

std::string WatchTitle(const std::string& name, const std::string& target) {
  std::string title = "Watch";
  if (!name.empty()) title += " - " + name;
  if (!target.empty()) title += " [" + target + "]";
  return title;
}

std::string RowText(const std::string& target, const std::string& row) { return target + " " + row; }

std::string SourceQueryText(const std::string& target) { return target + kSourceQuery; }

SourcePosition ParseSourceReply(std::string_view reply) {
  SourcePosition result;
  int* fields[] = {&result.hasTarget, &result.family, &result.genus,
                   &result.species,   &result.event,  &result.position};
  std::size_t pos = 0;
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
  for (std::int32_t* field : {&key.family, &key.genus, &key.species}) {
    std::optional<std::int32_t> value = ReadInteger(reply, pos);
    if (!value) break;
    *field = *value;
  }
}

std::string FollowText(std::int32_t followedId, const AgentKey& key, const std::string& target) {
  if (followedId == key.uniqueId) return StopFollowingText();
  return "dbg: play " + target + " dbg: tack targ";
}

std::string CycleClassifierText(const AgentKey& key) {
  const std::string u = std::to_string(key.uniqueId);
  const std::string fgs =
      std::to_string(key.family) + " " + std::to_string(key.genus) + " " + std::to_string(key.species);
  return "doif agnt " + u + " <> null " + "seta va00 null seta va01 null enum " + fgs + " " +
         "doif unid = " + u + " seta va01 va00 endi " + "seta va00 targ next " +
         "doif va01 eq null seta va01 va00 endi " + "targ va01 " + "else rtar " + fgs + " " +
         "endi outv unid";
}

}  // namespace debugger

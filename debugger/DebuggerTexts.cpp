#include "debugger/DebuggerTexts.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace debugger {

std::string PollPausedText() { return "outv paws"; }
std::string PollFollowedText() { return "doif tack eq null outv -1 else targ tack outv unid endi"; }
std::string IsTrackingText() { return "doif trck eq null outv 0 else outv 1 endi"; }

std::string PauseToggleText() { return "doif paws = 1 dbg: play else dbg: paws endi"; }

std::string StepText(std::int32_t followedId) {
  if (followedId < 0) return "dbg: tock";
  return "dbg: tack agnt " + std::to_string(followedId);
}

std::string DrivePauseText() { return "dbg: paws"; }
std::string DrivePlayText() { return "dbg: play"; }
std::string StopFollowingText() { return "dbg: tack null"; }
std::string FlushInputText() { return "dbg: flsh"; }

std::string KillText(const AgentKey& key) {
  if (key.uniqueId >= 0) return "kill agnt " + std::to_string(key.uniqueId);
  const auto level = [](std::int32_t value) { return std::to_string(value < 0 ? 0 : value); };
  return "enum " + level(key.family) + " " + level(key.genus) + " " + level(key.species) + " kill targ next";
}

std::string CameraText(std::int32_t uniqueId) { return "targ agnt " + std::to_string(uniqueId) + " cmrt 0"; }

std::string TrackText(std::int32_t uniqueId) {
  return "doif trck eq null trck agnt " + std::to_string(uniqueId) + " 0 0 2 0" +
         " else trck null 0 0 0 0 endi";
}

std::string StartProfileText() { return "dbg: cpro"; }
std::string FinishProfileText() { return "dbg: prof"; }

std::string EnumAgentsText() {
  return "enum 0 0 0 outv fmly outs \" \" outv gnus outs \" \" outv spcs outs \" \" outv unid "
         "outs \"\\n\" next ";
}

std::string PollText() { return "dbg: poll"; }

std::vector<AgentKey> ReadAgentList(const std::string& reply) {
  std::vector<AgentKey> agents;
  std::istringstream in(reply);
  AgentKey key;
  while (in >> key.family >> key.genus >> key.species >> key.uniqueId) {
    // A negative field would name a classifier level, not an agent.
    if (key.family >= 0 && key.genus >= 0 && key.species >= 0 && key.uniqueId >= 0) agents.push_back(key);
  }
  std::sort(agents.begin(), agents.end());
  agents.erase(std::unique(agents.begin(), agents.end()), agents.end());
  return agents;
}

std::int32_t ReadLeadingInteger(const std::string& reply) {
  const char* text = reply.c_str();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text) return 0;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

std::string TraceForDisplay(const std::string& reply) {
  std::string text;
  text.reserve(reply.size());
  for (size_t i = 0; i < reply.size(); ++i) {
    if (reply[i] == '\r' && i + 1 < reply.size() && reply[i + 1] == '\n') continue;
    text += reply[i];
  }
  return text;
}

std::string RemoteSyntaxName(const std::string& address) {
  return std::string(kSyntaxFileName) + " of the game behind the relay at " + address;
}

std::string RelayUnreachableText(const std::string& address) {
  return "Cannot reach the engine's relay at " + address +
         ".\n\nStart zoetrians-relay beside the engine, and give this program its token "
         "(ZOETRIANS_ENGINE_TOKEN) when the relay runs on another machine.";
}

std::string SyntaxFailedText(const std::string& path) {
  return path +
         "\n\nThis file does not exist or is not compatible\nwith this version of VESK Debugger. "
         "You need the right version\nof the engine for the right version of VESK Debugger.";
}

std::string ProfileViewFailedText(int errorCode) {
  return "Unable to view the profile CSV file [error code " + std::to_string(errorCode) + "]";
}

}  // namespace debugger

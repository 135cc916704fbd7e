/*
 * Builds the VESK texts the debugger sends to the engine and reads the engine's replies, as free
 * functions so every caller uses identical strings. Most builders return fixed text, and StepText,
 * KillText, CameraText and TrackText splice ids into it. ReadAgentList parses the lines that
 * EnumAgentsText asks the engine to print. ReadInteger is a hand-written signed 32-bit parser that
 * LeadingInteger applies at offset zero. The remaining functions compose messages shown to the
 * user.
 */
#include "debugger/DebuggerTexts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "engine/GameSyntaxFile.h"

namespace debugger {

std::string PollPausedText() { return "outv paws"; }
std::string PollFollowedText() { return "doif tack eq null outv -1 else targ tack outv unid endi"; }
std::string IsTrackingText() { return "doif trck eq null outv 0 else outv 1 endi"; }

std::string PauseToggleText() { return "doif paws = 1 dbg: play else dbg: paws endi"; }

std::string StepText(std::int32_t followedId) {
  // A negative id means nothing is followed, matching the -1 from PollFollowedText. An id of 42
  // gives "dbg: tack agnt 42".
  if (followedId < 0) return "dbg: tock";
  return "dbg: tack agnt " + std::to_string(followedId);
}

std::string DrivePauseText() { return "dbg: paws"; }
std::string DrivePlayText() { return "dbg: play"; }
std::string StopFollowingText() { return "dbg: tack null"; }
std::string FlushInputText() { return "dbg: flsh"; }

std::string KillText(const AgentKey& key) {
  if (key.uniqueId >= 0) return "kill agnt " + std::to_string(key.uniqueId);
  // Negative levels are clamped to 0: family 2, genus -1, species -1 gives "enum 2 0 0 kill targ
  // next".
  const auto level = [](std::int32_t value) { return std::to_string(value < 0 ? 0 : value); };
  return "enum " + level(key.family) + " " + level(key.genus) + " " + level(key.species) + " kill targ next";
}

std::string CameraText(std::int32_t uniqueId) { return "targ agnt " + std::to_string(uniqueId) + " cmrt 0"; }

std::string TrackText(std::int32_t uniqueId) {
  // The engine chooses between tracking and stopping, so the caller need not know the current
  // camera state.
  return "doif trck eq null trck agnt " + std::to_string(uniqueId) + " 0 0 2 0" +
         " else trck null 0 0 0 0 endi";
}

std::string StartProfileText() { return "dbg: cpro"; }
std::string FinishProfileText() { return "dbg: prof"; }

std::string EnumAgentsText() {
  // Each agent prints as four space-separated numbers and a newline, the shape that ReadAgentList
  // consumes.
  return "enum 0 0 0 outv fmly outs \" \" outv gnus outs \" \" outv spcs outs \" \" outv unid "
         "outs \"\\n\" next ";
}

std::string PollText() { return "dbg: poll"; }

std::string TickText() { return "outv wtik"; }

std::vector<AgentKey> ReadAgentList(const std::string& reply) {
  std::vector<AgentKey> agents;
  std::istringstream in(reply);
  AgentKey key;
  // Extraction stops at the first failure, so a partly filled key from a short or non-numeric
  // group is never pushed.
  while (in >> key.family >> key.genus >> key.species >> key.uniqueId) {
    // A negative field would name a classifier level, not an agent.
    if (key.family >= 0 && key.genus >= 0 && key.species >= 0 && key.uniqueId >= 0) agents.push_back(key);
  }
  std::sort(agents.begin(), agents.end());
  // std::unique only removes adjacent repeats, so the sort must come first for duplicates to
  // collapse.
  agents.erase(std::unique(agents.begin(), agents.end()), agents.end());
  return agents;
}

std::optional<std::int32_t> ReadInteger(std::string_view text, std::size_t& pos) {
  std::size_t at = pos;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::uint32_t magnitude = 0;
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  // from_chars takes no sign of its own, so "+-1" and "--1" stay unread.
  if (first == last || *first < '0' || *first > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(first, last, magnitude);
  // A negative value may reach magnitude 2^31: "-2147483648" reads, while "2147483648" fails.
  // Values past the uint32 range already fail inside from_chars.
  const std::uint32_t limit = negative ? std::uint32_t{1} << 31 : (std::uint32_t{1} << 31) - 1;
  if (error != std::errc() || magnitude > limit) return std::nullopt;
  pos = static_cast<std::size_t>(end - text.data());
  // The negation goes through int64 because negating 2^31 in 32 bits would overflow.
  return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                  : static_cast<std::int32_t>(magnitude);
}

std::optional<std::int32_t> LeadingInteger(std::string_view text) {
  std::size_t pos = 0;
  return ReadInteger(text, pos);
}

std::string TraceForDisplay(const std::string& reply) {
  std::string text;
  text.reserve(reply.size());
  for (size_t i = 0; i < reply.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays, so "a\r\nb\r" becomes "a\nb\r".
    if (reply[i] == '\r' && i + 1 < reply.size() && reply[i + 1] == '\n') continue;
    text += reply[i];
  }
  return text;
}

std::string RemoteSyntaxName(const std::string& address) {
  return std::string(engine::kSyntaxFileName) + " of the game behind the relay at " + address;
}

std::string RelayUnreachableText(const std::string& address) {
  return "Cannot reach the engine's relay at " + address +
         ".\n\nStart zoetrians-relay beside the engine, and give this program its token "
         "(ZOETRIANS_ENGINE_TOKEN) when the relay runs on another machine.";
}

std::string ProfileViewFailedText(int errorCode) {
  return "Unable to view the profile CSV file [error code " + std::to_string(errorCode) + "]";
}

}  // namespace debugger

#pragma once

// Everything the debugger's main window, agent tree and monitor say: the VESK
// texts they send to the engine, the readers of the replies, and the
// messages the user sees. Plain functions, so that the windows, the tests and
// the sample engine's agreement test use the very same texts.

#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/AgentKey.h"

namespace debugger {

// --- Queries of the run state ---

// "outv paws": the engine prints 1 while paused.
std::string PollPausedText();
// Prints the unique id of the agent the engine single-steps, -1 for none.
std::string PollFollowedText();
// Prints 1 while the camera tracks an agent, else 0.
std::string IsTrackingText();

// --- Commands of the main window ---

// Pause / Play outside drive: toggles the engine's own pause.
std::string PauseToggleText();
// One step: the whole world ("dbg: tock") when `followedId` < 0, else one
// statement of the followed agent ("dbg: tack agnt N").
std::string StepText(std::int32_t followedId);
std::string DrivePauseText();     // "dbg: paws", sent when drive starts
std::string DrivePlayText();      // "dbg: play", sent when drive ends unpaused
std::string StopFollowingText();  // "dbg: tack null"
std::string FlushInputText();     // "dbg: flsh"
// Kill of the tree's selection `key` (family >= 0): one agent by its unique
// id, or every agent of a classifier level, a negative genus or species
// written as 0.
std::string KillText(const AgentKey& key);
// Centres the camera on agent `uniqueId`.
std::string CameraText(std::int32_t uniqueId);
// Starts tracking `uniqueId` when the camera tracks nothing, else stops.
std::string TrackText(std::int32_t uniqueId);
std::string StartProfileText();   // "dbg: cpro"
std::string FinishProfileText();  // "dbg: prof"

// --- Agent tree and monitor ---

// Lists every agent as one line "family genus species uniqueId".
std::string EnumAgentsText();
// Hands out the debug trace written since the last poll.
std::string PollText();
// "outv wtik": the world's tick, for the status bar.
std::string TickText();

// --- Readers of replies ---

// The agents of an EnumAgentsText reply, ascending: whitespace-separated
// decimal integers taken four at a time; reading stops at the first group
// that is cut short or holds something that is not a number (the complete
// groups before it are kept). A group with a negative number names no agent
// and is skipped; a key listed twice is kept once.
std::vector<AgentKey> ReadAgentList(const std::string& reply);
// The one reader of the engine's numbers: a decimal integer at `pos` of
// `text` after blanks, with one optional sign. On success `pos` moves past
// it; nothing (and `pos` unmoved) when no digit follows or the value does
// not fit 32 bits.
std::optional<std::int32_t> ReadInteger(std::string_view text, std::size_t& pos);
// ReadInteger at the start of `text`.
std::optional<std::int32_t> LeadingInteger(std::string_view text);
// Trace text for the monitor: line feeds as the document's line breaks (a
// CR before a line feed is dropped).
std::string TraceForDisplay(const std::string& reply);

// --- Messages ---

inline constexpr char kAppCaption[] = "VESKDebugger";       // failure replies
inline constexpr char kSyntaxCaption[] = "VESK Debugger";   // syntax file
inline constexpr char kTitlePrefix[] = "VESK Debugger - ";  // + game name
inline constexpr char kRemoteTitleJoin[] = " on ";          // game name + this + the relay's host
inline constexpr char kTickerCaption[] = "SetMultimediaTimer";
inline constexpr char kTickerFailedText[] = "Failed to start ticker thread";
inline constexpr char kReadyText[] = "Ready";
inline constexpr char kAboutCaption[] = "About VESK Debugger";
inline constexpr char kAboutVersion[] = "VESK Debugger Version 1.25";
inline constexpr char kAboutSecondLine[] = "Watches, steps and drives a running Zoetrians engine";
inline constexpr char kProfileFileName[] = "Agent Profile Data.csv";

// What the syntax failure text names for the syntax file of the relay at
// `address`.
std::string RemoteSyntaxName(const std::string& address);
// The message when the relay at `address` cannot be reached at start.
std::string RelayUnreachableText(const std::string& address);
// The message when the desktop cannot open the profile file.
std::string ProfileViewFailedText(int errorCode);

}  // namespace debugger

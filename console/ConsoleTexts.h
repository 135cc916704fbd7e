#pragma once

// The texts the console shows, each exactly as the user sees it.
namespace console {

inline constexpr char kBanner[] = "Tesselar VESK Command Line for Win32";
inline constexpr char kTryingToConnect[] = "Trying to connect to ";  // + game name
inline constexpr char kTryingSuffix[] = "...";
inline constexpr char kFailedToConnect[] = "Failed to connect to ";   // + game name
inline constexpr char kFailedResultCode[] = " engine, result code ";  // + result
inline constexpr char kConnected[] = "Connected to engine.  Press CTRL-Break to exit.";
inline constexpr char kPrompt[] = "> ";
inline constexpr char kExecutionFailed[] = "Execution failed (code ";  // + result + ")"
inline constexpr char kExecutionFailedEnd[] = ")";
inline constexpr char kTerminating[] = "Terminating connection.";

inline constexpr char kVeskUsage[] =
    "usage: VESK [--engine HOST:PORT] [--game NAME] [-c TEXT]\n"
    "  --engine HOST:PORT  reach the engine behind the relay there (as ZOETRIANS_ENGINE)\n"
    "  --game NAME  connect to the engine of game NAME instead of the game that ran last\n"
    "  -c TEXT      have the engine run TEXT, print its reply and end: status 0 when\n"
    "               it ran, 1 when it failed or no engine answered\n"
    "Without -c, reads one line of VESK at a time and prints the engine's replies\n"
    "until Ctrl-C or the end of the input."
// The history file and Tab completion are the terminal line editor's
// (LineInput_posix.cpp); the Windows console edits lines itself.
#ifdef _WIN32
    "\n";
#else
    " On a terminal, earlier lines are kept in\n"
    "${XDG_STATE_HOME:-~/.local/state}/zoetrians/vesk_history and Tab completes\n"
    "VESK words from the game's syntax description.\n";
#endif

// The syntax description in a game's "Main Directory", for Tab completion.
inline constexpr char kSyntaxFileName[] = "vesk.syntax";

// Size of the game name buffer: a name of at most 23 characters and its NUL.
inline constexpr int kGameNameSize = 24;

}  // namespace console

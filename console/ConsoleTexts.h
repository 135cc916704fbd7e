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

// Size of the game name buffer: a name of at most 23 characters and its NUL.
inline constexpr int kGameNameSize = 24;

}  // namespace console

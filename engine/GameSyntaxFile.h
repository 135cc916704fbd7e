#pragma once

// Where the attached game keeps its syntax description, and what a tool
// says when that file cannot be loaded. The debugger, veskcheck and
// vesk-lsp all read the same file and say the same.

#include <string>

namespace engine {

class WhichEngine;

// The syntax description's file name inside the game's main directory.
inline constexpr char kSyntaxFileName[] = "vesk.syntax";

// `engine`'s "Main Directory" followed directly by kSyntaxFileName (no
// separator is inserted: the directory is stored with its trailing one).
std::string GameSyntaxPath(const WhichEngine& engine);

// Why the attached game's syntax path could not be found: what the
// locator reports (caption and text) in that case.
struct SyntaxPathFailure {
  std::string caption;
  std::string text;
};

// GameSyntaxPath of the game that ran last, for tools that must not end
// the process: false when the registry names no default game or no main
// directory for it (or an empty one), with the locator's report in
// `failure` (left empty for an empty main directory). Reports nothing.
bool FindAttachedGameSyntaxPath(std::string& path, SyntaxPathFailure& failure);

// The same, with the reason reported through ReportMessage
// (engine/MessageReporter.h), caption first, as the locator reports it.
bool AttachedGameSyntaxPath(std::string& path);

// The text shown when the syntax description at `path` cannot be loaded:
// the path, two line breaks, then three fixed lines.
std::string SyntaxLoadFailureText(const std::string& path);

}  // namespace engine

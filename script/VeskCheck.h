#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/GameSyntaxFile.h"
#include "script/ScriptChecker.h"
#include "script/SourceText.h"

namespace script {

// The veskcheck tool: checks VESK script files outside the debugger.
//
//   veskcheck [--syntax FILE] SCRIPT...      one line per error, compiler style
//   veskcheck [--syntax FILE] --format FILE  the text as the colouring lays it out
//   veskcheck [--syntax FILE] --rtf FILE     the rich-text document
//
// "-" as a file reads standard input. Without --syntax the syntax file is
// the attached game's "Main Directory" followed by "vesk.syntax".

// Exit statuses.
constexpr int kVeskCheckClean = 0;        // every file checked without error
constexpr int kVeskCheckErrorsFound = 1;  // some file has an error
constexpr int kVeskCheckUsage = 2;        // bad command line, unreadable file or syntax file

inline constexpr char kVeskCheckUsageText[] =
    "usage: veskcheck [--syntax FILE] SCRIPT...\n"
    "       veskcheck [--syntax FILE] --format SCRIPT\n"
    "       veskcheck [--syntax FILE] --rtf SCRIPT\n"
    "A SCRIPT of \"-\" reads standard input. Without --syntax, the attached game's\n"
    "\"Main Directory\" followed by \"vesk.syntax\" is used.\n";

// Where the attached game's syntax file is, and the text when it cannot be
// loaded: the engine link's, shared with the debugger.
using engine::AttachedGameSyntaxPath;
using engine::SyntaxLoadFailureText;

// The lines "file:line:column: error: message" for every error of the
// last analysis, in order. `checker` must have analysed
// source.checkedText(); line and column are those of the error token in
// the file as written (for errors at the end of the text: just after the
// last token).
std::vector<std::string> ErrorLines(const std::string& fileName, const SourceText& source,
                                    const ScriptChecker& checker);

// The last analysis laid out as plain text: one statement per line, a tab
// per block level, tokens separated by single blanks, each line ended by
// `lineEnd`. With "\r\n" every token's richTextPosition is its offset in
// the result.
std::string FormatPlainText(const ScriptChecker& checker, const std::string& lineEnd);

// Runs the tool with `args` (without the program name); returns the exit
// status. Reads "-" from `in`; results go to `out`, complaints to `err`.
int RunVeskCheck(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err);

}  // namespace script

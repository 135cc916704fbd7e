#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/GameSyntaxFile.h"
#include "script/PlainLayout.h"
#include "script/ScriptChecker.h"
#include "script/SourceText.h"

namespace script {

// The veskcheck tool: checks VESK script files outside the debugger.
//
//   veskcheck [--syntax FILE] [--color=WHEN] [--output=FORMAT] SCRIPT...
//       every error as a compiler shows it (CheckReport.h), or one JSON or
//       SARIF document for all files (--output=json, --output=sarif)
//   veskcheck [--syntax FILE] --format FILE  the text as the colouring lays
//       it out; a text with errors is not laid out: its errors go to the
//       error stream and the status is kVeskCheckErrorsFound
//   veskcheck [--syntax FILE] --rtf FILE     the rich-text document
//
// "-" as a file reads standard input. Without --syntax the syntax file is
// the attached game's "Main Directory" followed by "vesk.syntax". Colour
// (--color=auto|always|never) is on with "always", or with "auto" (the
// default) when standard output is a terminal, TERM is not "dumb" and
// NO_COLOR is unset or empty.

// Exit statuses.
constexpr int kVeskCheckClean = 0;        // every file checked without error
constexpr int kVeskCheckErrorsFound = 1;  // some file has an error
constexpr int kVeskCheckUsage = 2;        // bad command line, unreadable file or syntax file

inline constexpr char kVeskCheckUsageText[] =
    "usage: veskcheck [--syntax FILE] [--color=auto|always|never] [--output=text|json|sarif] SCRIPT...\n"
    "       veskcheck [--syntax FILE] --format SCRIPT\n"
    "       veskcheck [--syntax FILE] --rtf SCRIPT\n"
    "A SCRIPT of \"-\" reads standard input. Without --syntax, the attached game's\n"
    "\"Main Directory\" followed by \"vesk.syntax\" is used. --output=sarif writes\n"
    "a SARIF 2.1.0 log for code-scanning services; NO_COLOR turns colour off.\n"
    "Status: 0 no errors, 1 errors found (or --format of a script with errors),\n"
    "2 a bad command line or a file that cannot be read.\n";

// Where the attached game's syntax file is, and the text when it cannot be
// loaded: the engine link's, shared with the debugger.
using engine::AttachedGameSyntaxPath;
using engine::SyntaxLoadFailureText;

// The lines "file:line:column: error: message" for every error of the
// last analysis, in order (the first line of each finding of
// CheckFindings.h). `checker` must have analysed source.checkedText().
std::vector<std::string> ErrorLines(const std::string& fileName, const SourceText& source,
                                    const ScriptChecker& checker);

// Runs the tool with `args` (without the program name); returns the exit
// status. Reads "-" from `in`; results go to `out`, complaints to `err`.
int RunVeskCheck(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err);

}  // namespace script

#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "script/CheckFindings.h"

namespace script {

// How veskcheck shows the errors it found.

// The first line of an error: "file:line:column: error: message".
std::string ErrorLine(const std::string& fileName, const CheckFinding& finding);

// Writes each finding as a compiler does: the error line, the source line
// with its number in a margin, a caret under the token's first character
// and tildes under the rest of it; for a block left open, a note line
// "file:line:column: note: 'WORD' opened here" with its own source line and
// caret. `source` is the text the findings were made from. With `colour`,
// ANSI colours mark the location, "error"/"note" and the caret.
void WriteFindings(std::ostream& out, const std::string& fileName, const SourceText& source,
                   const std::vector<CheckFinding>& findings, bool colour);
// One finding so, not flushed.
void WriteFinding(std::ostream& out, const std::string& fileName, const SourceText& source,
                  const CheckFinding& finding, bool colour);

// The source line as shown (every control character but the tab shown as
// '?', so that no byte of the file can drive the terminal) and the marker
// line under it: a tab where the line has one before the token, a blank for
// every other character (a UTF-8 sequence being one), then '^' and one '~'
// per further character of the token's `length` bytes.
std::string ShownSourceLine(std::string_view line);
std::string MarkerLine(std::string_view line, int column, int length);

// Whether the text output is coloured: `when` is "always", "never" or
// "auto"; "auto" colours when the output is a terminal whose TERM is not
// "dumb" and NO_COLOR (`noColour`, null when unset) is unset or empty.
bool ColourOn(std::string_view when, bool toTerminal, const char* noColour, const char* term);

// The findings of one file, for the machine-readable outputs.
struct FileFindings {
  std::string name;  // as given on the command line ("<stdin>" for "-")
  std::vector<CheckFinding> findings;
};

// One JSON document of every finding of every file: an object with
// "version" (the tools' version) and "files", each file an object with
// "file" and "errors"; each error has "line", "column" (bytes, as in the
// text output), "endColumn" (just past the token), "message" and, for a
// block left open, "openedAt" {"line", "column", "word"}. Bytes of a name or
// message that are not UTF-8 are replaced by U+FFFD.
void WriteFindingsJson(std::ostream& out, const std::vector<FileFindings>& files);

// The same as a SARIF 2.1.0 log of one run: one result (level "error")
// per finding, its region in characters ("unicodeCodePoints"), a block's
// opener as a related location; file names as relative URI references
// (absolute ones as file URIs), every byte outside the unreserved
// characters and '/' percent-encoded.
void WriteFindingsSarif(std::ostream& out, const std::vector<FileFindings>& files);

}  // namespace script

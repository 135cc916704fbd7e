#pragma once

#include <string>
#include <string_view>

#include "script/CheckerMessages.h"

namespace script {

// Family, genus, species and event number of an event script; all -1 when
// there is none (install and remove scripts, outside any script).
struct ScriptClassifier {
  int family = -1;
  int genus = -1;
  int species = -1;
  int event = -1;
  bool operator==(const ScriptClassifier&) const = default;
};

// Script states as the checker reports them.
enum ScriptState : int {
  kInstall = 1,  // an install script, explicit ("iscr") or implicit
  kEvent = 2,    // inside "scrp" ... "endm"
  kRemove = 4,   // a remove script ("rscr")
  kOutside = 8,  // after "endm", outside any script
};

// Result codes of the checker.
enum ParseResult : int {
  kSuccess = 1,
  kOutOfTokens = -1,   // the tokens ran out while something was expected
  kErrorAtToken = -2,  // an error at a token
};

// What the colouring records for one statement, or (an "end-of-text
// record") for one block left open at the end of the text.
struct StatementRecord {
  int firstToken = -1;  // index of the first token; -1 in an end-of-text record
  int lastToken = -1;   // index of the last token; -1 in an end-of-text record
  int result = ParseResult::kSuccess;
  std::string message;        // full error message; empty when result is Success
  CheckerMessage messageCode = CheckerMessage::kNone;  // its head as a code; kNone on Success
  std::string_view fragment;  // the statement's line of the checker's rich text
                              // (valid as long as the document); empty in an
                              // end-of-text record
  int fragmentLength = 0;     // fragment.size()
  int indent = -1;            // block depth of the line; -1 in an end-of-text record
  int scriptState = ScriptState::kOutside;
  ScriptClassifier classifier;
  int lineNumber = 0;  // 1-based line in the reformatted text; in an
                       // end-of-text record the number of ordinary records
};

}  // namespace script

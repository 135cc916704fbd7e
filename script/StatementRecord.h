#pragma once

#include <string>
#include <string_view>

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
namespace ScriptState {
constexpr int Install = 1;  // an install script, explicit ("iscr") or implicit
constexpr int Event = 2;    // inside "scrp" ... "endm"
constexpr int Remove = 4;   // a remove script ("rscr")
constexpr int Outside = 8;  // after "endm", outside any script
}  // namespace ScriptState

// Result codes of the checker.
namespace ParseResult {
constexpr int Success = 1;
constexpr int OutOfTokens = -1;   // the tokens ran out while something was expected
constexpr int ErrorAtToken = -2;  // an error at a token
}  // namespace ParseResult

// What the colouring records for one statement, or (an "end-of-text
// record") for one block left open at the end of the text.
struct StatementRecord {
  int firstToken = -1;      // index of the first token; -1 in an end-of-text record
  int lastToken = -1;       // index of the last token; -1 in an end-of-text record
  int result = ParseResult::Success;
  std::string message;      // full error message; empty when result is Success
  std::string_view fragment;  // the statement's line of the checker's rich text
                              // (valid as long as the document); empty in an
                              // end-of-text record
  int fragmentLength = 0;     // fragment.size()
  int indent = -1;          // block depth of the line; -1 in an end-of-text record
  int scriptState = ScriptState::Outside;
  ScriptClassifier classifier;
  int lineNumber = 0;       // 1-based line in the reformatted text; in an
                            // end-of-text record the number of ordinary records
};

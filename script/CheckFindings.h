#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "script/ScriptChecker.h"
#include "script/SourceText.h"

namespace script {

// A place in a script file: where a token stands.
struct SourcePlace {
  int line = 1;             // 1-based
  int column = 1;           // 1-based, in bytes of the file as written
  int characterColumn = 1;  // 1-based, in characters: a UTF-8 sequence counts
                            // once, any byte that is not part of one counts once
  int offset = 0;           // offset in the checked text (SourceText::checkedText)
  int length = 0;           // bytes of the token on its line; 0 at the end of the text
  int characterLength = 0;  // the same in characters
};

// One error of an analysis, with what a reader needs to find it.
struct CheckFinding {
  SourcePlace at;       // the token the checker stopped at
  std::string message;  // the checker's message, "got ..." included
  // For a block still open at the end of the text: the word that opened
  // it ("doif", "scrp", ...) and where; `opener` is empty otherwise.
  std::string opener;
  SourcePlace openedAt;
};

// Every error of the last analysis, in the order of errorStatements().
// `checker` must have analysed source.checkedText(). An error is placed at
// the token the checker stopped at: the line break it found instead of
// more, else the token just before the rest of the line that the error
// painted, else the statement's last token; an error at the end of the text
// just after the last token.
std::vector<CheckFinding> FindingsOf(const SourceText& source, const ScriptChecker& checker);

// The same findings handed to `take` one at a time, in the same order, so
// that a caller that writes each at once never holds them all.
void ForEachFinding(const SourceText& source, const ScriptChecker& checker,
                    const std::function<void(const CheckFinding&)>& take);

// Bytes in the well-formed UTF-8 sequence that starts at `text[at]`, or 1
// when none starts there (a byte of an 8-bit character set, say).
size_t Utf8SequenceSize(std::string_view text, size_t at);

// The line of source.checkedText() that holds `offset`, without its line end.
std::string_view LineAt(const SourceText& source, int offset);

}  // namespace script

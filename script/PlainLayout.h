#pragma once

#include <string>

#include "script/ScriptChecker.h"

namespace script {

// The checker's last analysis laid out as plain text, as the colouring lays
// it out without its codes: one statement per line, a tab per block level,
// tokens separated by single blanks, each line ended by `lineEnd`. With
// "\r\n" every token's richTextPosition is its offset in the result.
// veskcheck --format prints it; the language server's formatting puts it
// in place of the document.
std::string FormatPlainText(const ScriptChecker& checker, const std::string& lineEnd);

}  // namespace script

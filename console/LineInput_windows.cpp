#include <iostream>

#include "console/LineInput.h"

namespace console {

// On Windows the console edits the line itself (cursor keys, the history
// of earlier lines, F7's list) while a program reads it in its usual cooked
// mode, so every line is read plainly and the terminal needs no restoring.
class LineInput::Editor {};

LineInput::LineInput(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

LineInput::~LineInput() = default;

bool LineInput::ReadLine(const char* prompt, std::string& line) { return ReadPlainLine(prompt, line); }

void LineInput::SetCompletionWords(std::vector<std::string>) {}

void LineInput::RestoreTerminal() {}

}  // namespace console

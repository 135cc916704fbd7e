#include "console/LineInput.h"

#include <istream>
#include <ostream>

namespace console {

bool LineInput::ReadPlainLine(const char* prompt, std::string& line) {
  out_ << prompt << std::flush;
  if (!std::getline(in_, line)) return false;
  // A carriage return goes with the line feed after it; a last line that
  // ends without a line feed keeps it.
  if (!in_.eof() && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace console

#pragma once

// The one decoding of the debugger's 8-bit text. The engine's replies,
// trace, script sources, messages and names are bytes, one byte a
// character (the engine's code page, read as Latin-1), and every window
// shows them through these two functions, so a byte such as 0xE9 reads "é"
// in a watch row, the monitor, the source view, a message box and a title
// alike, and a row typed back goes to the engine as the same bytes.

#include <QString>
#include <string>
#include <string_view>

namespace debugger {

// Each byte of `bytes` as the character of the same number.
QString FromEngineText(std::string_view bytes);
// Each character of `text` as one byte; a character above 255 becomes '?'.
std::string ToEngineText(const QString& text);

}  // namespace debugger

#pragma once

#include <string>
#include <string_view>

namespace script {

// The pieces of the rich-text (RTF) document that the colouring builds:
// a fixed two-line header with a Courier New font table and six colours,
// one line per statement, and a closing brace.

// Header, two lines each ended by CR LF. Colour indices: 0 brown, 1 red,
// 2 purple, 3 blue, 4 green, 5 black.
inline constexpr std::string_view kRtfHeader =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fmodern Courier New;}}\r\n"
    "{\\colortbl\\red128\\green64\\blue64;\\red255\\green0\\blue0;\\red200\\green0\\blue200;"
    "\\red0\\green0\\blue255;\\red0\\green128\\blue0;\\red0\\green0\\blue0;}\r\n";
// Ends the document.
inline constexpr std::string_view kRtfEnd = "}";
// Starts every statement's line (19 characters).
inline constexpr std::string_view kRtfLineStart = "\\plain\\f0\\fs20\\cf5 ";
// Starts every token; the colour code follows.
inline constexpr std::string_view kRtfTokenStart = "\\plain\\f0\\fs20\\cf";
inline constexpr std::string_view kRtfIndent = "\\tab ";
inline constexpr std::string_view kRtfLineEnd = "\\line";

// The colour code written after kRtfTokenStart for a token of class
// `tokenClass` (Token.h) in a statement whose result is `result`: errors
// red ("1\b " for the error token itself), otherwise commands blue, value
// words and operators purple, constants brown, comments green. A class
// that no rendered statement should hold is black.
std::string_view RtfColourCode(int tokenClass, int result);

// Appends `text` with '\', '{' and '}' each preceded by a backslash, so
// that any token text keeps the document valid.
void AppendRtfEscaped(std::string& out, std::string_view text);

}  // namespace script

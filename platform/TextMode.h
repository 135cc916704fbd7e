#pragma once

#include <string>
#include <string_view>

namespace platform {

// What a line feed becomes in a file written in text mode on this system:
// CR LF on Windows, the line feed itself elsewhere.
#ifdef _WIN32
inline constexpr std::string_view kTextLineEnd = "\r\n";
#else
inline constexpr std::string_view kTextLineEnd = "\n";
#endif

// `bytes` as a text-mode write puts them into a file: every line feed
// becomes kTextLineEnd, every other byte stays as it is.
std::string InTextMode(std::string_view bytes);

}  // namespace platform

#pragma once

#include <string>
#include <string_view>

#include "lsp/ProtocolJson.h"

namespace lsp {

// Parses the JSON body of a client's message. The result is what
// Json::parse(body) gives (a discarded value when the body is not valid
// JSON), but long string values, such as a document's whole text, are
// decoded here by a scanner that copies runs of plain bytes at once; the
// JSON library reads them a byte at a time, which made parsing a change of
// a large script cost half as much as checking it.
//
// With `repair`, a string value holding bytes that are not well-formed UTF-8
// (a client that sent a file's bytes as they are) is not refused: each such
// byte becomes U+FFFD, and `repair` tells the first value so mended. Bad
// bytes outside a string value, or in a key, still make the body invalid.
struct Utf8Repair {
  bool repaired = false;
  std::string key;    // the key of the first value mended ("text")
  size_t offset = 0;  // where in that decoded value the first U+FFFD stands
};
Json ParseMessage(std::string_view body, Utf8Repair* repair = nullptr);

// String values of at least this many bytes (quotes included) are decoded
// by ParseMessage itself.
inline constexpr size_t kLongStringSize = 256;

// Decodes the JSON string literal that starts with the '"' at `body[start]`
// into `out` (replacing its content) and returns the offset just past its
// closing quote; returns std::string_view::npos when the literal is not
// valid JSON (a control character, a bad escape, a lone surrogate, bytes
// that are not well-formed UTF-8, or no closing quote). Accepts exactly the
// literals the JSON library accepts, with the same decoded bytes.
// With `firstReplaced`, each byte that is not well-formed UTF-8 becomes
// U+FFFD instead, and the offset in `out` of the first replacement is put
// into *firstReplaced (left alone when there is none).
size_t DecodeJsonString(std::string_view body, size_t start, std::string& out,
                        size_t* firstReplaced = nullptr);

}  // namespace lsp

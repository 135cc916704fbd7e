#include "lsp/MessageJson.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace lsp {

namespace {

constexpr size_t kInvalid = std::string_view::npos;

bool InRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// The length of the well-formed UTF-8 sequence whose lead byte (0x80 or
// over) is at `text[i]`, or 0 when it is not well formed (RFC 3629: no
// overlong forms, no surrogates, nothing past U+10FFFF).
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto at = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
  const unsigned char lead = at(0);
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  size_t length = 0;
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (!InRange(at(1), low, high)) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (!InRange(at(k), 0x80, 0xBF)) return 0;
  }
  return length;
}

// The four hex digits at `text[i]` as a number, or -1.
int HexQuad(std::string_view text, size_t i) {
  if (i + 4 > text.size()) return -1;
  int value = 0;
  for (size_t k = i; k < i + 4; ++k) {
    const char c = text[k];
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return -1;
    }
    value = value * 16 + digit;
  }
  return value;
}

void AppendUtf8(std::string& out, unsigned codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// Decodes the escape whose backslash is at `text[i]`; returns the offset
// after it, or kInvalid.
size_t DecodeEscape(std::string_view text, size_t i, std::string& out) {
  if (i + 1 >= text.size()) return kInvalid;
  switch (text[i + 1]) {
    case '"': out.push_back('"'); return i + 2;
    case '\\': out.push_back('\\'); return i + 2;
    case '/': out.push_back('/'); return i + 2;
    case 'b': out.push_back('\b'); return i + 2;
    case 'f': out.push_back('\f'); return i + 2;
    case 'n': out.push_back('\n'); return i + 2;
    case 'r': out.push_back('\r'); return i + 2;
    case 't': out.push_back('\t'); return i + 2;
    case 'u': break;
    default: return kInvalid;
  }
  const int unit = HexQuad(text, i + 2);
  if (unit < 0 || InRange(unit >> 8, 0xDC, 0xDF)) return kInvalid;
  if (!InRange(unit >> 8, 0xD8, 0xDB)) {
    AppendUtf8(out, static_cast<unsigned>(unit));
    return i + 6;
  }
  // A high surrogate must be followed by an escaped low one.
  if (i + 7 >= text.size() || text[i + 6] != '\\' || text[i + 7] != 'u') return kInvalid;
  const int second = HexQuad(text, i + 8);
  if (second < 0 || !InRange(second >> 8, 0xDC, 0xDF)) return kInvalid;
  AppendUtf8(out, 0x10000u + ((static_cast<unsigned>(unit) - 0xD800u) << 10) +
                      (static_cast<unsigned>(second) - 0xDC00u));
  return i + 12;
}

// True when none of the eight bytes at `text[i]` ends a run of plain
// characters: no control character, quote, backslash or non-ASCII byte.
bool IsPlainWord(std::string_view text, size_t i) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  uint64_t word;
  std::memcpy(&word, text.data() + i, sizeof word);
  // (w - n...n) & ~w has a high bit set where a byte is below n (n <= 0x80).
  const auto hasBelow = [](uint64_t w, unsigned char n) { return (w - kOnes * n) & ~w & kHighBits; };
  const auto hasByte = [&](unsigned char byte) { return hasBelow(word ^ (kOnes * byte), 1); };
  return ((word & kHighBits) | hasBelow(word, 0x20) | hasByte('"') | hasByte('\\')) == 0;
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A long string value found in the body, by its place among the body's
// string values.
struct LongString {
  size_t index;
  std::string text;
};

}  // namespace

size_t DecodeJsonString(std::string_view body, size_t start, std::string& out, size_t* firstReplaced) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  out.clear();
  size_t i = start + 1;
  while (i < body.size()) {
    // Copy a run of plain characters at once.
    size_t run = i;
    while (run + 8 <= body.size() && IsPlainWord(body, run)) run += 8;
    while (run < body.size()) {
      const auto c = static_cast<unsigned char>(body[run]);
      if (c >= 0x80) {
        const size_t length = Utf8SequenceLength(body, run);
        if (length > 0) {
          run += length;
          continue;
        }
        if (!firstReplaced) return kInvalid;
        out.append(body, i, run - i);
        if (*firstReplaced == kInvalid) *firstReplaced = out.size();
        out += kReplacement;
        i = ++run;
      } else if (c >= 0x20 && c != '"' && c != '\\') {
        ++run;
      } else {
        break;
      }
    }
    out.append(body, i, run - i);
    i = run;
    if (i == body.size()) break;
    if (body[i] == '"') return i + 1;
    if (body[i] != '\\') return kInvalid;  // a control character
    i = DecodeEscape(body, i, out);
    if (i == kInvalid) return kInvalid;
  }
  return kInvalid;
}

Json ParseMessage(std::string_view body, Utf8Repair* repair) {
  // Each long string value is cut out of the body (an empty string is left
  // in its place) and put back, decoded, as the library hands over that
  // value. A string literal here is what the library reads as one: outside
  // of a string every '"' starts one, so a valid body has the same values
  // either way, and an invalid one stays invalid.
  std::vector<LongString> longStrings;
  std::string shortened;
  std::string decoded;
  size_t copied = 0;  // bytes of `body` already in `shortened`
  size_t values = 0;  // string values seen so far
  std::string lastKey;
  for (size_t i = body.find('"'); i != std::string_view::npos; i = body.find('"', i)) {
    size_t end = DecodeJsonString(body, i, decoded);
    size_t replaced = kInvalid;
    if (end == kInvalid && repair) end = DecodeJsonString(body, i, decoded, &replaced);
    // An invalid literal makes the body invalid: the library says so.
    if (end == kInvalid) return Json::parse(body, nullptr, /*allow_exceptions=*/false);
    size_t next = end;
    while (next < body.size() && IsJsonSpace(body[next])) ++next;
    const bool isKey = next < body.size() && body[next] == ':';
    if (isKey && replaced != kInvalid) return Json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (isKey) lastKey = decoded;
    if (!isKey) {
      if (replaced != kInvalid && !repair->repaired) {
        repair->repaired = true;
        repair->key = lastKey;
        repair->offset = replaced;
      }
      // A mended value cannot be read by the library: it is put back too.
      if (end - i >= kLongStringSize || replaced != kInvalid) {
        shortened.append(body, copied, i - copied);
        shortened += "\"\"";
        copied = end;
        longStrings.push_back(LongString{values, std::move(decoded)});
        decoded = std::string();
      }
      ++values;
    }
    i = end;
  }
  if (longStrings.empty()) return Json::parse(body, nullptr, /*allow_exceptions=*/false);
  shortened.append(body, copied);

  size_t seen = 0;     // string values handed over so far
  size_t pending = 0;  // the next entry of longStrings to put back
  const Json::parser_callback_t putBack = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::value && parsed.is_string()) {
      if (pending < longStrings.size() && longStrings[pending].index == seen) {
        parsed.get_ref<std::string&>() = std::move(longStrings[pending++].text);
      }
      ++seen;
    }
    return true;
  };
  return Json::parse(shortened, putBack, /*allow_exceptions=*/false);
}

}  // namespace lsp

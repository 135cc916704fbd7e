#include "lsp/MessageJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lsp::Json;

// What the JSON library makes of `literal` as a whole document: the
// decoded bytes, or "!" when it refuses it.
std::string LibraryDecodes(const std::string& literal) {
  const Json parsed = Json::parse(literal, nullptr, false);
  return parsed.is_string() ? parsed.get<std::string>() : "!";
}

// The same through DecodeJsonString. A literal that ends before the last
// byte leaves bytes over, which the library refuses, unless they start
// with a NUL byte: the library stops reading there.
std::string WeDecode(const std::string& literal) {
  std::string out;
  const size_t end = lsp::DecodeJsonString(literal, 0, out);
  if (end == std::string_view::npos) return "!";
  return end == literal.size() || literal[end] == '\0' ? out : "!";
}

// The decoder takes and refuses exactly what the library does: escapes,
// surrogate pairs, control characters and every edge of well-formed UTF-8,
// at every place in an eight-byte word.
TEST(MessageJsonTest, StringsDecodeAsTheLibraryDecodesThem) {
  const std::vector<std::string> contents = {
      "",
      "plain words",
      "tab\there",
      "\x01",
      "\x1F",
      "\x7F",
      "q\\\"q",
      "\\\\",
      "\\/",
      "\\b\\f\\n\\r\\t",
      "\\x",
      "\\",
      "\\u00e9",
      "\\u00E9",
      "\\u0000",
      "\\u12",
      "\\u12g4",
      "\\uD83D\\uDE00",
      "\\uD83D",
      "\\uD83Dx",
      "\\uD83D\\u0041",
      "\\uDE00",
      "\\uDBFF\\uDFFF",
      "\xC2\x80",
      "\xDF\xBF",
      "\xC0\x80",
      "\xC1\xBF",
      "\xE0\xA0\x80",
      "\xE0\x9F\xBF",
      "\xED\x9F\xBF",
      "\xED\xA0\x80",
      "\xEF\xBF\xBF",
      "\xF0\x90\x80\x80",
      "\xF0\x8F\xBF\xBF",
      "\xF4\x8F\xBF\xBF",
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      "\xFF",
      "\x80",
      "\xC3",
      "\xE2\x82",
      "\xF0\x9F\x98",
      "caf\xC3\xA9",
      "\xC3\xA9t\xC3\xA9",
  };
  for (size_t shift = 0; shift < 9; ++shift) {
    for (const std::string& content : contents) {
      for (const std::string& around : {std::string(), std::string("0123456789abcdef")}) {
        const std::string literal = "\"" + std::string(shift, 'x') + content + around + "\"";
        EXPECT_EQ(WeDecode(literal), LibraryDecodes(literal)) << literal;
      }
    }
  }
  // Every pair of bytes, and a literal with no closing quote.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string literal = {'"', static_cast<char>(a), static_cast<char>(b), '"'};
      ASSERT_EQ(WeDecode(literal), LibraryDecodes(literal)) << a << " " << b;
    }
  }
  EXPECT_EQ(WeDecode("\"no end"), "!");
  EXPECT_EQ(WeDecode("\"ends in a backslash\\"), "!");
}

// A message with long strings parses to the same value as with the library
// alone, and a body the library refuses is refused.
TEST(MessageJsonTest, MessagesParseAsTheLibraryParsesThem) {
  const std::string longText(300, 'a');
  const std::string tricky = std::string(280, 'b') + "\\\": \\\"x\\\"," + "\xC3\xA9\\n\\u00e9";
  const std::string bad = std::string(280, 'c') + "\x01";
  const std::string q = "\"";
  const std::vector<std::string> bodies = {
      "{\"text\":" + q + longText + q + "}",
      "{\"text\" : " + q + tricky + q + " , \"n\": 1}",
      "[" + q + longText + q + ",\"short\"," + q + tricky + q + ",{\"k\":" + q + longText + q + "}]",
      q + longText + q,
      "{" + q + longText + q + ":" + q + longText + q + ",\"a\":\"b\"}",
      "{\"a\":[\"x\",{\"b\":\"y\"}],\"contentChanges\":[{\"text\":" + q + tricky + q + "}],\"z\":\"w\"}",
      "{\"dup\":" + q + longText + q + ",\"dup\":" + q + tricky + q + "}",
      // The library stops reading at a NUL byte outside of a string.
      "{\"text\":" + q + longText + q + "}" + std::string(1, '\0') + "[" + q + longText + q + "]",
      "[" + q + longText + q + "]" + std::string(1, '\0') + q + bad + q,
      // Refused: a bad long string, a broken structure around a good one,
      // text after the value, a long string never closed.
      "{\"text\":" + q + bad + q + "}",
      "{\"text\":" + q + longText + q,
      "{\"text\" " + q + longText + q + "}",
      "[" + q + longText + q + " " + q + longText + q + "]",
      q + longText + q + " x",
      "{\"text\":" + q + longText,
      "{\"text\":" + q + longText + "\\" + q + "}",
  };
  for (const std::string& body : bodies) {
    const Json ours = lsp::ParseMessage(body);
    const Json library = Json::parse(body, nullptr, false);
    ASSERT_EQ(ours.is_discarded(), library.is_discarded()) << body;
    if (!library.is_discarded()) {
      EXPECT_EQ(ours, library) << body;
    }
  }
}

// A value with bytes that are not UTF-8 is mended, not refused, when the
// caller asks: each bad byte becomes U+FFFD, and the first is found again.
TEST(MessageJsonTest, BadUtf8InAValueIsReplacedWhenAsked) {
  const std::string longTail(300, 'x');
  struct Case {
    std::string text;      // the raw bytes of the "text" value
    std::string mended;    // what it decodes to
    size_t offset;         // of the first U+FFFD
  };
  const Case cases[] = {
      {"ab\xFF", "ab\xEF\xBF\xBD", 2},
      {"\xC3(\xC3\xA9", "\xEF\xBF\xBD(\xC3\xA9", 0},
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD", 0},
      {"\\n\xED\xA0\x80" + longTail, "\n\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" + longTail, 1},
      {longTail + "\xC0", longTail + "\xEF\xBF\xBD", 300},
  };
  for (const Case& c : cases) {
    const std::string body = R"({"uri":"u","text":")" + c.text + R"(","n":"\u00e9"})";
    EXPECT_TRUE(lsp::ParseMessage(body).is_discarded());
    lsp::Utf8Repair repair;
    const Json parsed = lsp::ParseMessage(body, &repair);
    ASSERT_TRUE(parsed.is_object()) << c.text;
    EXPECT_EQ(parsed["text"], Json(c.mended)) << c.text;
    EXPECT_EQ(parsed["n"], "\xC3\xA9");
    EXPECT_TRUE(repair.repaired);
    EXPECT_EQ(repair.key, "text");
    EXPECT_EQ(repair.offset, c.offset) << c.text;
  }
  // Outside a value the body stays invalid.
  lsp::Utf8Repair repair;
  EXPECT_TRUE(lsp::ParseMessage("{\"k\xFF\":1}", &repair).is_discarded());
  EXPECT_TRUE(lsp::ParseMessage("[1,\xFF]", &repair).is_discarded());
  EXPECT_FALSE(lsp::ParseMessage(R"({"a":"\u00e9"})", &repair).is_discarded());
  EXPECT_FALSE(repair.repaired);
}

}  // namespace

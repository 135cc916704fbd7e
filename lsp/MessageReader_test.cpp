/*
 * Tests MessageReader by feeding framed bytes in chunks and collecting everything Next hands out,
 * through the Read helper. Each case checks that messages come out whole however the stream is
 * cut, that only Content-Length matters among headers, that each bad header block is reported once
 * and a following good message still reads, and that FrameMessage counts bytes.
 */
#include "lsp/MessageReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lsp::MessageReader;
using namespace std::string_literals;

// Every result the reader gives for `chunks` fed one after another: the
// body of each message, or "!" and the reason of each bad header.
std::vector<std::string> Read(const std::vector<std::string>& chunks) {
  MessageReader reader;
  std::vector<std::string> results;
  std::string body, error;
  for (const std::string& chunk : chunks) {
    reader.Feed(chunk);
    // Drains every result after each chunk, since one chunk may complete several messages, or a
    // bad header and then a message.
    while (true) {
      const MessageReader::Result result = reader.Next(body, error);
      if (result == MessageReader::Result::kNeedMore) break;
      // The "!" prefix keeps reasons apart from bodies in the one result list.
      results.push_back(result == MessageReader::Result::kMessage ? body : "!" + error);
    }
  }
  return results;
}

TEST(MessageReaderTest, MessagesSplitOrJoinedComeOutWhole) {
  const std::string one = lsp::FrameMessage("{\"a\":1}");
  // The body holds a two-byte UTF-8 character, so its length in bytes differs from its length in
  // characters.
  const std::string two = lsp::FrameMessage("{\"b\":\"\xC3\xA9\"}");
  std::vector<std::string> bytes;
  for (char c : one + two) bytes.emplace_back(1, c);
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
  };
  // "cut in the header" splits after "Content-Le"; "cut in the body" holds back the last 3 bytes
  // of the second message.
  const Case cases[] = {
      {"joined", {one + two}},
      {"one at a time", {one, two}},
      {"byte by byte", bytes},
      {"cut in the header", {one.substr(0, 10), one.substr(10) + two}},
      {"cut in the body", {one + two.substr(0, two.size() - 3), two.substr(two.size() - 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.chunks), (std::vector<std::string>{"{\"a\":1}", "{\"b\":\"\xC3\xA9\"}"})) << c.name;
  }
}

TEST(MessageReaderTest, HeadersOtherThanContentLengthAreIgnored) {
  // The Content-Type header is skipped, and a lowercase name with two spaces before the value
  // still gives length 3.
  EXPECT_EQ(
      Read({"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length:  3\r\n\r\nabc"}),
      std::vector<std::string>{"abc"});
}

// A bad header is reported once, with its reason; its body (which may be
// any bytes) is dropped and the next message, split anywhere, reads whole.
TEST(MessageReaderTest, BadHeadersAreReportedOnceAndTheStreamFindsTheNextMessage) {
  const std::string body = R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})";
  const std::string length = "Content-Length: " + std::to_string(body.size());
  const std::string next = lsp::FrameMessage("ok");
  struct Case {
    std::string bytes;
    std::string reason;
  };
  // Covers bad lengths (a number with trailing bytes, a negative one, one past 64 bits), a lone
  // stray byte, a line without a colon, bare LF endings, NUL bytes, duplicate lengths, oversized
  // bodies and header blocks of 9000 bytes.
  const Case cases[] = {
      {"Content-Type: x\r\n\r\n" + body, "no Content-Length header"},
      {"Content-Length: 1x\r\n\r\n" + body, "Content-Length is not a number"},
      {"Content-Length: -1\r\n\r\n" + body, "Content-Length is not a number"},
      {"}", "no Content-Length header"},
      {"garbage line\r\n" + length + "\r\n\r\n" + body, "header line without ':'"},
      {length + "\n\n" + body, "header lines must end in CR LF"},
      {length + "\r\nContent-Type: a\0b\r\n\r\n"s + body, "NUL byte in the header"},
      {length + "\0\r\n\r\n"s + body, "NUL byte in the header"},
      {length + "\r\n" + length + "\r\n\r\n" + body, "two Content-Length headers"},
      {"Content-Length: 1099511627776\r\n\r\n" + body,
       "Content-Length 1099511627776 is over the limit of 67108864 bytes (64 MiB)"},
      {"Content-Length: 123456789012345678901234567890\r\n\r\n" + body,
       "Content-Length 123456789012345678901234567890 is over the limit of 67108864 bytes (64 MiB)"},
      // A length over the limit: the body is dropped as it comes.
      {"Content-Length: 67108865\r\n\r\n" + std::string(67108865, 'x'),
       "Content-Length 67108865 is over the limit of 67108864 bytes (64 MiB)"},
      {std::string(9000, 'h') + "\r\n\r\n" + body, "header longer than 8192 bytes"},
      {std::string(9000, 'h') + body, "header longer than 8192 bytes"},
  };
  for (const Case& c : cases) {
    // Each bad case is followed by a good "ok" message, to show that the reader finds its way back
    // to it.
    const std::string all = c.bytes + next;
    const std::vector<std::string> expected = {"!" + c.reason, "ok"};
    EXPECT_EQ(Read({all}), expected) << c.reason;
    // Fed in pieces that cut the header, the body and the next message.
    std::vector<std::string> pieces;
    // Seven-byte pieces land their cuts at different points in the header, the body and the next
    // message.
    for (size_t at = 0; at < all.size(); at += 7) pieces.push_back(all.substr(at, 7));
    // Only inputs under 100000 bytes are also read in pieces, which leaves out the 67108865-byte
    // body (about 9.6 million pieces).
    if (all.size() < 100000) {
      EXPECT_EQ(Read(pieces), expected) << c.reason << " (in pieces)";
    }
  }
}

TEST(MessageReaderTest, FrameCarriesTheBodyLengthInBytes) {
  // Two bytes give "Content-Length: 2", not the single character they encode.
  EXPECT_EQ(lsp::FrameMessage("\xC3\xA9"), "Content-Length: 2\r\n\r\n\xC3\xA9");
}

}  // namespace

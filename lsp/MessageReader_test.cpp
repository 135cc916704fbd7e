#include "lsp/MessageReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lsp::MessageReader;

// Every result the reader gives for `chunks` fed one after another: the
// body of each message, or "!" and the reason of each bad header.
std::vector<std::string> Read(const std::vector<std::string>& chunks) {
  MessageReader reader;
  std::vector<std::string> results;
  std::string body, error;
  for (const std::string& chunk : chunks) {
    reader.Feed(chunk);
    while (true) {
      const MessageReader::Result result = reader.Next(body, error);
      if (result == MessageReader::Result::kNeedMore) break;
      results.push_back(result == MessageReader::Result::kMessage ? body : "!" + error);
    }
  }
  return results;
}

TEST(MessageReaderTest, MessagesSplitOrJoinedComeOutWhole) {
  const std::string one = lsp::FrameMessage("{\"a\":1}");
  const std::string two = lsp::FrameMessage("{\"b\":\"\xC3\xA9\"}");
  std::vector<std::string> bytes;
  for (char c : one + two) bytes.emplace_back(1, c);
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
  };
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
  EXPECT_EQ(
      Read({"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length:  3\r\n\r\nabc"}),
      std::vector<std::string>{"abc"});
}

// A bad header is reported once, and the message after it still reads.
TEST(MessageReaderTest, BadHeadersAreReportedAndSkipped) {
  const std::string next = lsp::FrameMessage("ok");
  struct Case {
    std::string bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"Content-Type: x\r\n\r\n", "no Content-Length header"},
      {"Content-Length: 1x\r\n\r\n", "Content-Length is not a number"},
      {"Content-Length: -1\r\n\r\n", "Content-Length is not a number"},
      {"garbage line\r\n\r\n", "header line without ':'"},
      // A length over the limit: the body is dropped unread.
      {"Content-Length: 67108865\r\n\r\n" + std::string(67108865, 'x'), "Content-Length over 64 MiB"},
      {std::string(9000, 'h') + "\r\n\r\n", "header longer than 8192 bytes"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> results = Read({c.bytes, next});
    ASSERT_FALSE(results.empty()) << c.reason;
    EXPECT_EQ(results.front(), "!" + c.reason);
    EXPECT_EQ(results.back(), "ok") << c.reason;
  }
}

TEST(MessageReaderTest, FrameCarriesTheBodyLengthInBytes) {
  EXPECT_EQ(lsp::FrameMessage("\xC3\xA9"), "Content-Length: 2\r\n\r\n\xC3\xA9");
}

}  // namespace

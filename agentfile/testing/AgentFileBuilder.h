#pragma once

// Builds compiled agent files byte by byte, for the tests, the fuzzer's seeds
// and the benchmark. Every helper returns the bytes as a std::string.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "agentfile/PrayFormat.h"
#include "platform/TextMode.h"
#include "testsupport/Bytes.h"

namespace agentfile::testing {

// Four bytes: `value` little-endian.
inline std::string Word(std::uint32_t value) { return testsupport::LittleEndian32(value); }

// The magic alone: an agent file without blocks.
inline std::string Magic() { return std::string(kMagic, kMagicSize); }

// A block header with the given fields; `name` is cut or NUL-padded to 128.
inline std::string Header(const std::string& type, const std::string& name, std::uint32_t storedLength,
                          std::uint32_t fullLength, std::uint32_t flags) {
  std::string bytes = (type + std::string(4, '\0')).substr(0, 4);
  bytes += (name + std::string(kNameSize, '\0')).substr(0, kNameSize);
  return bytes + Word(storedLength) + Word(fullLength) + Word(flags);
}

// A block stored plain: its header and `data`.
inline std::string PlainBlock(const std::string& type, const std::string& name, const std::string& data) {
  auto length = static_cast<std::uint32_t>(data.size());
  return Header(type, name, length, length, 0) + data;
}

// A block stored as a zlib stream of `data`, with the given non-zero flags.
inline std::string CompressedBlock(const std::string& type, const std::string& name, const std::string& data,
                                   std::uint32_t flags = 1) {
  std::string stored = testsupport::ZlibCompress(data);
  return Header(type, name, static_cast<std::uint32_t>(stored.size()),
                static_cast<std::uint32_t>(data.size()), flags) +
         stored;
}

// A text of a tag block: its length, then its bytes.
inline std::string Text(const std::string& text) {
  return Word(static_cast<std::uint32_t>(text.size())) + text;
}

// The data of a tag block with these integer tags and text tags, in order.
inline std::string TagData(const std::vector<std::pair<std::string, std::int32_t>>& integers,
                           const std::vector<std::pair<std::string, std::string>>& textTags) {
  std::string data = Word(static_cast<std::uint32_t>(integers.size()));
  for (const auto& [key, value] : integers) data += Text(key) + Word(static_cast<std::uint32_t>(value));
  data += Word(static_cast<std::uint32_t>(textTags.size()));
  for (const auto& [key, value] : textTags) data += Text(key) + Text(value);
  return data;
}

// The text that a text-mode write of it left as `bytes` (a PRAY script
// file): each line end of the system (CR LF on Windows) is one line feed. A
// bare line feed on a system whose line end is longer cannot have come from
// a text-mode write, and shows up as "<bare line feed>".
inline std::string FromTextMode(const std::string& bytes) {
  const std::string_view end = platform::kTextLineEnd;
  std::string text;
  for (std::size_t at = 0; at < bytes.size();) {
    if (bytes.compare(at, end.size(), end) == 0) {
      text += '\n';
      at += end.size();
    } else if (bytes[at] == '\n') {
      text += "<bare line feed>";
      ++at;
    } else {
      text += bytes[at++];
    }
  }
  return text;
}

}  // namespace agentfile::testing

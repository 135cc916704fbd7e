#include "lsp/MessageReader.h"

#include <algorithm>
#include <cctype>

namespace lsp {

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLengthName = "content-length";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The Content-Length of a header block (without its final empty line).
// Returns false with the reason in `error`; `length` is set whenever a
// length could be read, even one over the limit.
bool ContentLength(std::string_view header, size_t& length, bool& lengthKnown, std::string& error) {
  lengthKnown = false;
  bool found = false;
  while (!header.empty()) {
    const size_t end = header.find("\r\n");
    const std::string_view line = header.substr(0, end);
    header.remove_prefix(end == std::string_view::npos ? header.size() : end + 2);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      error = "header line without ':'";
      return false;
    }
    if (!EqualsIgnoringCase(Trim(line.substr(0, colon)), kLengthName)) continue;
    const std::string_view value = Trim(line.substr(colon + 1));
    if (value.empty() || value.size() > 12 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      error = "Content-Length is not a number";
      return false;
    }
    length = 0;
    for (char c : value) length = length * 10 + static_cast<size_t>(c - '0');
    found = true;
  }
  if (!found) {
    error = "no Content-Length header";
    return false;
  }
  lengthKnown = true;
  if (length > MessageReader::kMaxBodySize) {
    error = "Content-Length over 64 MiB";
    return false;
  }
  return true;
}

}  // namespace

void MessageReader::Feed(std::string_view bytes) {
  // Drop what was handed out before the buffer grows again.
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  // A refused body is dropped as it arrives, never stored.
  if (skipping_ > 0 && buffer_.empty()) {
    const size_t dropped = std::min(skipping_, bytes.size());
    skipping_ -= dropped;
    bytes.remove_prefix(dropped);
  }
  buffer_.append(bytes);
}

MessageReader::Result MessageReader::Next(std::string& body, std::string& error) {
  if (skipping_ > 0) {
    const size_t dropped = std::min(skipping_, buffer_.size() - start_);
    skipping_ -= dropped;
    start_ += dropped;
    if (skipping_ > 0) return Result::kNeedMore;
  }
  const std::string_view pending = std::string_view(buffer_).substr(start_);
  const size_t headerEnd = pending.find(kHeaderEnd);
  if (headerEnd == std::string_view::npos) {
    if (pending.size() <= kMaxHeaderSize) return Result::kNeedMore;
    // Keep the last bytes: they may be the start of the header's end.
    start_ += pending.size() - (kHeaderEnd.size() - 1);
    error = "header longer than 8192 bytes";
    return Result::kBadHeader;
  }
  if (headerEnd > kMaxHeaderSize) {
    start_ += headerEnd + kHeaderEnd.size();
    error = "header longer than 8192 bytes";
    return Result::kBadHeader;
  }
  size_t length = 0;
  bool lengthKnown = false;
  if (!ContentLength(pending.substr(0, headerEnd), length, lengthKnown, error)) {
    start_ += headerEnd + kHeaderEnd.size();
    if (lengthKnown) skipping_ = length;
    return Result::kBadHeader;
  }
  const size_t bodyStart = headerEnd + kHeaderEnd.size();
  if (pending.size() - bodyStart < length) return Result::kNeedMore;
  body.assign(pending.substr(bodyStart, length));
  start_ += bodyStart + length;
  return Result::kMessage;
}

std::string FrameMessage(std::string_view body) {
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  frame.append(body);
  return frame;
}

}  // namespace lsp

#include "lsp/MessageReader.h"

#include <algorithm>
#include <cctype>

namespace lsp {

namespace {

constexpr std::string_view kLengthName = "content-length";
// More digits than this cannot be a length we accept (nor fit in size_t).
constexpr size_t kMaxLengthDigits = 19;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// What one header block says.
struct Header {
  size_t end = 0;            // offset just past its empty line
  bool lengthRead = false;   // exactly one Content-Length with a usable value
  size_t length = 0;         // that value
  std::string error;         // the first fault found; empty when none
};

void Fault(Header& header, std::string text) {
  if (header.error.empty()) header.error = std::move(text);
}

void ReadLengthLine(std::string_view value, bool& seen, Header& header) {
  if (seen) {
    Fault(header, "two Content-Length headers");
    header.lengthRead = false;
    return;
  }
  seen = true;
  value = Trim(value);
  if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    Fault(header, "Content-Length is not a number");
    return;
  }
  const std::string_view digits = value.substr(std::min(value.find_first_not_of('0'), value.size()));
  size_t length = 0;
  if (digits.size() <= kMaxLengthDigits) {
    for (char c : digits) length = length * 10 + static_cast<size_t>(c - '0');
  }
  if (digits.size() > kMaxLengthDigits || length > MessageReader::kMaxBodySize) {
    Fault(header, "Content-Length " + std::string(value) + " is over the limit of " +
                      std::to_string(MessageReader::kMaxBodySize) + " bytes (64 MiB)");
    return;
  }
  header.length = length;
  header.lengthRead = true;
}

// Reads the header block at the start of `pending`. False when its empty
// line has not arrived yet (and the block is not yet over the limit).
bool ReadHeader(std::string_view pending, Header& header) {
  bool seen = false;
  size_t lineStart = 0;
  while (true) {
    const size_t lineEnd = pending.find('\n', lineStart);
    if (lineEnd == std::string_view::npos || lineEnd + 1 > MessageReader::kMaxHeaderSize) {
      if (pending.size() <= MessageReader::kMaxHeaderSize) return false;
      header = Header{};
      header.end = 1;  // the search for the next message starts after this byte
      Fault(header, "header longer than " + std::to_string(MessageReader::kMaxHeaderSize) + " bytes");
      return true;
    }
    std::string_view line = pending.substr(lineStart, lineEnd - lineStart);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    } else {
      Fault(header, "header lines must end in CR LF");
    }
    lineStart = lineEnd + 1;
    if (line.empty()) break;
    if (line.find('\0') != std::string_view::npos) Fault(header, "NUL byte in the header");
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      Fault(header, "header line without ':'");
      continue;
    }
    if (EqualsIgnoringCase(Trim(line.substr(0, colon)), kLengthName)) {
      ReadLengthLine(line.substr(colon + 1), seen, header);
    }
  }
  header.end = lineStart;
  if (!seen) {
    Fault(header, "no Content-Length header");
    // Stray bytes (the rest of a body sent too long) may stand before the
    // next message's own header: look for it inside this block too.
    header.end = 1;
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

bool MessageReader::Resynchronise() {
  const std::string_view pending = std::string_view(buffer_).substr(start_);
  const auto found = std::search(pending.begin(), pending.end(), kLengthName.begin(), kLengthName.end(),
                                 [](char x, char y) { return Lower(x) == y; });
  if (found == pending.end()) {
    // Keep what may be the start of the name.
    const size_t keep = std::min(pending.size(), kLengthName.size() - 1);
    start_ += pending.size() - keep;
    return false;
  }
  start_ += static_cast<size_t>(found - pending.begin());
  searching_ = false;
  return true;
}

MessageReader::Result MessageReader::Next(std::string& body, std::string& error) {
  if (skipping_ > 0) {
    const size_t dropped = std::min(skipping_, buffer_.size() - start_);
    skipping_ -= dropped;
    start_ += dropped;
    if (skipping_ > 0) return Result::kNeedMore;
  }
  if (searching_ && !Resynchronise()) return Result::kNeedMore;
  const std::string_view pending = std::string_view(buffer_).substr(start_);
  Header header;
  if (!ReadHeader(pending, header)) return Result::kNeedMore;
  if (!header.error.empty()) {
    start_ += header.end;
    if (header.lengthRead) {
      skipping_ = header.length;
    } else {
      searching_ = true;
    }
    error = std::move(header.error);
    return Result::kBadHeader;
  }
  if (pending.size() - header.end < header.length) return Result::kNeedMore;
  body.assign(pending.substr(header.end, header.length));
  start_ += header.end + header.length;
  return Result::kMessage;
}

std::string FrameMessage(std::string_view body) {
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  frame.append(body);
  return frame;
}

}  // namespace lsp

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
class TcpSocket;
}

namespace engine {

// Cuts the relay link's byte stream into frames (see RelayProtocol.h):
// bytes go in as they arrive, whole frames come out. A frame whose length
// is 0 or over the limit is malformed as soon as its length prefix is in,
// before any of its body is read; the reader then stays malformed. Not
// thread-safe.
class FrameReader {
 public:
  enum class Result { kNeedMore, kFrame, kMalformed };

  // `limit`: the largest frame length accepted, the kind byte included.
  explicit FrameReader(uint32_t limit) : limit_(limit) {}

  void SetLimit(uint32_t limit) { limit_ = limit; }
  // Appends `size` bytes as received.
  void Append(const char* data, size_t size);
  // Takes the next whole frame out, setting `kind` and `body`; kNeedMore
  // leaves both alone.
  Result Next(char& kind, std::string& body);
  // True when part of a frame has come but not all of it.
  bool InFrame() const { return buffer_.size() > start_; }

 private:
  std::string buffer_;  // bytes received and not yet taken
  size_t start_ = 0;    // where in `buffer_` the next frame starts
  uint32_t limit_;
  bool malformed_ = false;
};

// How ReceiveFrame ended.
enum class Received { kFrame, kClosed, kTimedOut, kMalformed };

// Reads from `socket` through `reader` until a whole frame is in. Waits at
// most `idleLimit` for the first byte of a frame and at most `frameLimit`
// from there to its last one (negative: no limit). kClosed when the peer
// closed, shut down, or the socket failed.
Received ReceiveFrame(platform::TcpSocket& socket, FrameReader& reader, char& kind, std::string& body,
                      std::chrono::milliseconds idleLimit, std::chrono::milliseconds frameLimit);

}  // namespace engine

/*
 * Splits the relay's byte stream into length-prefixed frames and reads a socket until one whole
 * frame is held. Append grows a buffer whose part before start_ is already taken; Next decodes the
 * prefix at start_, checks it against the limit and hands out the kind byte and body; ReceiveFrame
 * alternates Next with socket reads under an idle and a per-frame time limit.
 */
#include "engine/FrameReader.h"

#include "engine/RelayProtocol.h"
#include "platform/TcpSocket.h"

namespace engine {

void FrameReader::Append(const char* data, size_t size) {
  if (malformed_) return;
  // When every held byte has been taken, the buffer is emptied before appending so it does not
  // keep growing.
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  buffer_.append(data, size);
}

FrameReader::Result FrameReader::Next(char& kind, std::string& body) {
  if (malformed_) return Result::kMalformed;
  const size_t held = buffer_.size() - start_;
  if (held < relay::kLengthSize) return Result::kNeedMore;
  const uint32_t length = relay::DecodeU32(buffer_, start_);
  // The length counts the kind byte, so 0 leaves no kind; a length over the limit is refused
  // before its body is waited for.
  if (length == 0 || length > limit_) {
    malformed_ = true;
    buffer_.clear();
    start_ = 0;
    return Result::kMalformed;
  }
  if (held - relay::kLengthSize < length) return Result::kNeedMore;
  kind = buffer_[start_ + relay::kLengthSize];
  // The body is the length minus the kind byte, taken right after the kind.
  body.assign(buffer_, start_ + relay::kLengthSize + 1, length - 1);
  start_ += relay::kLengthSize + length;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return Result::kFrame;
}

Received ReceiveFrame(platform::TcpSocket& socket, FrameReader& reader, char& kind, std::string& body,
                      std::chrono::milliseconds idleLimit, std::chrono::milliseconds frameLimit) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point frameStart = Clock::now();
  // A frame already partly buffered counts as started, so its time limit runs from this call.
  bool started = reader.InFrame();
  char chunk[64 * 1024];
  for (;;) {
    switch (reader.Next(kind, body)) {
      case FrameReader::Result::kFrame: return Received::kFrame;
      case FrameReader::Result::kMalformed: return Received::kMalformed;
      case FrameReader::Result::kNeedMore: break;
    }
    std::chrono::milliseconds limit = idleLimit;
    if (started && frameLimit.count() >= 0) {
      // Time left for the frame is its start plus frameLimit minus now; a negative frameLimit
      // skips this and keeps the idle limit.
      limit = std::chrono::duration_cast<std::chrono::milliseconds>(frameStart + frameLimit - Clock::now());
      if (limit.count() < 0) return Received::kTimedOut;
    }
    bool timedOut = false;
    const long got = socket.ReceiveSome(chunk, sizeof chunk, limit, timedOut);
    if (got < 0) return timedOut ? Received::kTimedOut : Received::kClosed;
    // Zero bytes read means the peer closed or shut down its side.
    if (got == 0) return Received::kClosed;
    if (!started) {
      started = true;
      // The frame's clock starts when its first bytes arrive, not when the wait began.
      frameStart = Clock::now();
    }
    reader.Append(chunk, static_cast<size_t>(got));
  }
}

}  // namespace engine

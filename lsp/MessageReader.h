#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lsp {

// Cuts the byte stream of a language client into messages. Each message is
// a header block of "Name: value" lines, each ended by CR LF, an empty line,
// and a body of exactly Content-Length bytes:
//
//   Content-Length: 52\r\n
//   \r\n
//   {"jsonrpc":"2.0","id":1,"method":"shutdown"}...
//
// Bytes are fed in pieces of any size (a message may arrive split, several
// may arrive joined); Next hands out one result at a time.
//
// A header block that cannot be read yields kBadHeader once, with the
// reason, and the reader then finds the next message again:
// - when the block still gave one length within kMaxBodySize (its lines
//   ended by a bare LF, a NUL byte in another header) that many body bytes
//   are dropped;
// - otherwise (no Content-Length, two of them, a value that is not a
//   number or is over kMaxBodySize, a line without ':', a block longer than
//   kMaxHeaderSize) every byte up to the next "Content-Length" (in any
//   case) is dropped as it arrives, never stored. That search starts after
//   the block, or after its first byte when the block had no Content-Length
//   (stray bytes before a header: the rest of a body longer than its length).
// Either way a later well-formed message is read whole.
class MessageReader {
 public:
  // Bodies larger than this are refused.
  static constexpr size_t kMaxBodySize = size_t{64} << 20;
  // Header blocks longer than this, empty line included, are refused.
  static constexpr size_t kMaxHeaderSize = 8192;

  enum class Result {
    kNeedMore,   // no complete message yet; feed more bytes
    kMessage,    // `body` holds the next message's body
    kBadHeader,  // a header block could not be read; `error` says why
  };

  MessageReader() = default;
  MessageReader(const MessageReader&) = delete;
  MessageReader& operator=(const MessageReader&) = delete;

  // Appends bytes read from the client.
  void Feed(std::string_view bytes);

  // The next complete result. With kMessage the body is moved into `body`;
  // with kBadHeader the reason is put into `error`.
  Result Next(std::string& body, std::string& error);

 private:
  // Drops bytes up to the next "Content-Length"; false while none is there.
  bool Resynchronise();

  std::string buffer_;      // bytes fed and not yet handed out
  size_t start_ = 0;        // offset in buffer_ of the first byte not yet consumed
  size_t skipping_ = 0;     // bytes of a refused body still to drop
  bool searching_ = false;  // looking for the next "Content-Length"
};

// The frame of one outgoing message: the Content-Length header and `body`.
std::string FrameMessage(std::string_view body);

}  // namespace lsp

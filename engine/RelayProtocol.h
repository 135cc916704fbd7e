#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/LittleEndian.h"

namespace engine {

// The relay's link over TCP, as both its client (RelayTransport) and the
// relay itself (relay/RelayServer) speak it.
//
// Every message is one frame: a u32 little-endian length, then that many
// bytes, the first of which is the frame's kind. A length of 0, or one over
// the reader's limit, is malformed and closes the connection.
//
//   relay  -> client  'C' challenge: 32 random bytes
//   client -> relay   'P' proof: HMAC-SHA256(token, kProofLabel + challenge)
//   relay  -> client  'W' welcome: u32 idle seconds, u32 request limit, game name
//   client -> relay   'O' open: is an engine running behind the relay?
//   relay  -> client  'o' u8 1 (yes) or 0 (no)
//   client -> relay   'R' request: the request's bytes (no terminating zero)
//   relay  -> client  'r' u8 outcome (ExchangeOutcome), u32 status, reply text
//   relay  -> client  'k' progress, empty: while an open or a request has
//                     waited for the engine a kProgressInterval or longer,
//                     one every interval until its answer; a client skips it
//   client -> relay   'S' syntax: the game's syntax file, please
//   relay  -> client  's' u8 1 and the file's bytes, or u8 0 and a reason
//
// A wrong proof gets no answer: the relay waits kFailedProofDelay, logs it
// and closes. Nothing but a proof is read before the welcome.
namespace relay {

inline constexpr char kChallenge = 'C';
inline constexpr char kProof = 'P';
inline constexpr char kWelcome = 'W';
inline constexpr char kOpen = 'O';
inline constexpr char kOpenAnswer = 'o';
inline constexpr char kRequest = 'R';
inline constexpr char kReply = 'r';
inline constexpr char kSyntax = 'S';
inline constexpr char kSyntaxAnswer = 's';
inline constexpr char kProgress = 'k';

inline constexpr size_t kLengthSize = 4;      // the frame's length prefix
inline constexpr size_t kChallengeSize = 32;  // random bytes of a challenge
// What the proof's code covers before the challenge, so that a code made
// for anything else never passes as a proof.
inline constexpr char kProofLabel[] = "zoetrians-relay proof 1\n";

// The relay's fixed port, when --listen gives none.
inline constexpr uint16_t kDefaultPort = 47611;
// Frames the relay reads are bounded by its engine's capacity plus the
// kind byte; while it knows no engine, by this.
inline constexpr uint32_t kDefaultRequestLimit = 1u << 20;
// Frames a client reads (replies, the syntax file) are bounded by this.
inline constexpr uint32_t kClientFrameLimit = 64u << 20;

inline constexpr std::chrono::milliseconds kFailedProofDelay{1000};
// How often the relay tells a client that its open or request is still
// with the engine. A client takes a link that stays silent for several of
// these as gone (RelayTransport::kSilenceLimit): a relay killed where the
// system kept its socket open, or a peer host that vanished without a
// reset, would otherwise keep the client waiting for ever.
inline constexpr std::chrono::milliseconds kProgressInterval{1000};

// One frame: the length prefix, `kind` and `body`.
inline std::string EncodeFrame(char kind, std::string_view body) {
  std::string frame(kLengthSize, '\0');
  codec::WriteLittleEndian<uint32_t>({reinterpret_cast<unsigned char*>(frame.data()), kLengthSize}, 0,
                                     static_cast<uint32_t>(body.size() + 1));
  frame += kind;
  frame += body;
  return frame;
}

inline std::string EncodeU32(uint32_t value) {
  std::string bytes(4, '\0');
  codec::WriteLittleEndian<uint32_t>({reinterpret_cast<unsigned char*>(bytes.data()), 4}, 0, value);
  return bytes;
}

// The u32 at `offset` of `bytes`; 0 when it does not fit.
inline uint32_t DecodeU32(std::string_view bytes, size_t offset) {
  return codec::ReadLittleEndian<uint32_t>(
             {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, offset)
      .value_or(0);
}

}  // namespace relay

}  // namespace engine

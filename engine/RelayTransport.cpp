/*
 * Runs the engine's exchanges through a relay over one kept TCP link. Link reuses a live link, or
 * else connects, answers the challenge with an HMAC proof and stores the welcome's reuse time,
 * request limit and game. Ask sends one frame and waits through progress frames for its answer.
 * Open, Exchange, FetchGameName and FetchSyntax each call Link first, and all but FetchGameName
 * then make one Ask. The socket, frame reader and lastUsed_ are shared across calls, and an
 * unanswered Ask closes the socket.
 */
#include "engine/RelayTransport.h"

#include <utility>

#include "engine/RelayProtocol.h"
#include "engine/RelayToken.h"
#include "platform/MessageAuthentication.h"

namespace engine {

RelayTransport::RelayTransport(std::string address, GameNameSource gameName,
                               std::chrono::milliseconds silenceLimit)
    : gameName_(std::move(gameName)), silenceLimit_(silenceLimit) {
  // An unparsable address is kept only as a flag, so every later Link fails rather than the
  // constructor.
  addressValid_ = platform::ParseHostPort(address, host_, port_);
}

bool RelayTransport::Link() {
  using Clock = std::chrono::steady_clock;
  // A link is reused only while it is younger than reuseLimit_ and has nothing waiting to be read.
  // Readable data or a closed peer here means the relay hung up or sent something out of turn.
  if (socket_.isOpen() && Clock::now() - lastUsed_ < reuseLimit_ && !socket_.ReadableOrClosed()) return true;
  socket_.Close();
  reader_ = FrameReader(relay::kClientFrameLimit);
  std::string token, error, challenge, welcome;
  char kind = 0;
  if (!addressValid_ || !FindToken(port_, token) || !socket_.Connect(host_, port_, kLinkLimit, error) ||
      ReceiveFrame(socket_, reader_, kind, challenge, kLinkLimit, kLinkLimit) != Received::kFrame ||
      kind != relay::kChallenge || challenge.size() != relay::kChallengeSize) {
    socket_.Close();
    return false;
  }
  const platform::Mac proof = platform::HmacSha256(token, relay::kProofLabel + challenge);
  if (Ask(relay::kProof, std::string(proof.begin(), proof.end()), relay::kWelcome, welcome, kLinkLimit,
          kLinkLimit) != Asked::kAnswered ||
      welcome.size() < 8) {
    socket_.Close();
    return false;
  }
  // The welcome's idle seconds times 500 give half that time in milliseconds: 60 seconds make a
  // 30000 ms reuse limit.
  reuseLimit_ = std::chrono::milliseconds(relay::DecodeU32(welcome, 0) * 500);
  requestLimit_ = relay::DecodeU32(welcome, 4);
  relayGame_ = welcome.substr(8);
  lastUsed_ = Clock::now();
  return true;
}

RelayTransport::Asked RelayTransport::Ask(char kind, const std::string& body, char answerKind,
                                          std::string& answer, std::chrono::milliseconds silence,
                                          std::chrono::milliseconds frameLimit) {
  frame_ = relay::EncodeFrame(kind, body);
  Asked asked = Asked::kLost;
  if (socket_.SendAll(frame_.data(), frame_.size(), kLinkLimit)) {
    bool heard = false;  // something came since the frame went
    for (;;) {
      char got = 0;
      const Received received = ReceiveFrame(socket_, reader_, got, answer, silence, frameLimit);
      // The result is kSilent only when the wait timed out with no progress and no partial frame.
      // Any earlier sign of life leaves it kLost.
      if (received == Received::kTimedOut && !heard && !reader_.InFrame()) asked = Asked::kSilent;
      if (received != Received::kFrame) break;
      // A progress frame has an empty body. A 'k' frame with a body fails the kind check below and
      // drops the link.
      if (got == relay::kProgress && answer.empty()) {
        heard = true;
        continue;
      }
      if (got != answerKind) break;
      lastUsed_ = std::chrono::steady_clock::now();
      return Asked::kAnswered;
    }
  }
  socket_.Close();
  return asked;
}

bool RelayTransport::GameMatches() { return !gameName_ || gameName_() == relayGame_; }

bool RelayTransport::Open() {
  std::string answer;
  return Link() && GameMatches() &&
         Ask(relay::kOpen, "", relay::kOpenAnswer, answer, silenceLimit_, kLinkLimit) == Asked::kAnswered &&
         answer == std::string(1, '\1');
}

ExchangeOutcome RelayTransport::Exchange(const std::string& request, uint32_t& status, std::string& reply) {
  reply.clear();
  if (!Link() || !GameMatches()) return ExchangeOutcome::kNoEngine;
  // The relay's frame limit includes the kind byte, so a request of requestLimit_ bytes would make
  // a frame one byte too long.
  if (request.size() >= requestLimit_) return ExchangeOutcome::kNotAnswered;  // no room for the kind byte
  // A reply may be long and slow to come; each read of it is bounded by
  // the silence limit alone.
  const Asked asked =
      Ask(relay::kRequest, request, relay::kReply, reply, silenceLimit_, std::chrono::milliseconds(-1));
  // A reply body is one outcome byte and a u32 status before the text. Fewer than 5 bytes, or an
  // outcome past kNotAnswered, is garbled.
  if (asked != Asked::kAnswered || reply.size() < 5 ||
      static_cast<unsigned char>(reply[0]) > static_cast<unsigned char>(ExchangeOutcome::kNotAnswered)) {
    reply.clear();
    socket_.Close();
    return asked == Asked::kSilent ? ExchangeOutcome::kNoEngine : ExchangeOutcome::kNotAnswered;
  }
  const auto outcome = static_cast<ExchangeOutcome>(reply[0]);
  status = relay::DecodeU32(reply, 1);
  reply.erase(0, 5);
  // Only kReplied carries text; for other outcomes, status still holds what the relay sent.
  if (outcome != ExchangeOutcome::kReplied) reply.clear();
  return outcome;
}

bool RelayTransport::FetchGameName(std::string& name) {
  if (!Link()) return false;
  name = relayGame_;
  return true;
}

bool RelayTransport::FetchSyntax(std::string& bytes, std::string& error) {
  if (!Link()) {
    error = "cannot reach the relay at " + host_ + ":" + std::to_string(port_);
    return false;
  }
  if (Ask(relay::kSyntax, "", relay::kSyntaxAnswer, bytes, kLinkLimit, kLinkLimit) != Asked::kAnswered ||
      bytes.empty()) {
    error = "the relay at " + host_ + ":" + std::to_string(port_) + " did not answer";
    return false;
  }
  // The first body byte says whether the file was found; otherwise the rest is the relay's reason
  // and becomes `error`.
  const bool found = bytes[0] == '\1';
  bytes.erase(0, 1);
  if (!found) error = std::move(bytes);
  return found;
}

}  // namespace engine

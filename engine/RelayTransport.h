#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/EngineTransport.h"
#include "engine/FrameReader.h"
#include "engine/RelayProtocol.h"
#include "platform/TcpSocket.h"

namespace engine {

// The engine behind a relay (zoetrians-relay) on another machine, or on
// this one beside an engine that this process cannot reach directly.
//
// The link is a TCP connection that proves the relay's token (RelayToken.h)
// by challenge and response before anything else (RelayProtocol.h). It is
// kept between exchanges, also in open-per-exchange mode: it holds nothing
// of the engine's, and the relay looks for its engine afresh at every
// request. A link idle for half the relay's idle time, or one the relay has
// closed, is replaced before the next exchange. A relay that cannot be
// reached or does not accept the proof, or that serves another game, is "no
// engine"; a link lost during an exchange fails that exchange as "not
// answered", and the next one links afresh.
//
// No wait is without end. While the engine works on a request the relay
// sends a progress frame every second, so however long the engine takes,
// the link is never silent for long; one that stays silent for the silence
// limit is dropped. When nothing at all came back for the request, not
// even progress, the relay is taken as gone before it took the request
// (killed while its system kept its socket open, or its host vanished
// without a reset), which is what a link found closed before the request
// tells too: "no engine". When progress had come, the relay had the
// request and went during it: "not answered".
class RelayTransport final : public EngineTransport {
 public:
  // Links to the relay at `address` ("HOST:PORT"). `gameName` is the game
  // the caller means; an empty source accepts whatever game the relay serves.
  // `silenceLimit`: how long an open or a request waits with nothing from
  // the relay; several of its progress intervals.
  RelayTransport(std::string address, GameNameSource gameName,
                 std::chrono::milliseconds silenceLimit = kSilenceLimit);

  bool Open() override;
  ExchangeOutcome Exchange(const std::string& request, uint32_t& status, std::string& reply) override;
  void SetOpenPerExchange(bool) override {}
  void Close() override { socket_.Close(); }

  // The game the relay serves; false when it cannot be reached.
  bool FetchGameName(std::string& name);
  // The game's syntax file, whole; false with the reason in `error`.
  bool FetchSyntax(std::string& bytes, std::string& error);

  // The host part of the address, as given.
  const std::string& host() const { return host_; }

  // How long a connection, the proof's exchange, sending a frame, or the
  // syntax file's answer may take.
  static constexpr std::chrono::milliseconds kLinkLimit{10000};
  // The silence limit unless told otherwise: ten progress intervals.
  static constexpr std::chrono::milliseconds kSilenceLimit{10 * relay::kProgressInterval};

 private:
  // How an answer was waited for.
  enum class Asked {
    kAnswered,
    kSilent,  // nothing at all came within the limit: the relay is not there
    kLost,    // the link closed, failed or garbled, or went silent after something came
  };

  // Makes sure an accepted link is there; false (closed) otherwise.
  bool Link();
  // Sends one frame and reads the answer of kind `answerKind`, skipping
  // progress frames. Each read waits at most `silence`; an answer once
  // begun must be whole within `frameLimit` (negative: no limit). Closes
  // the link unless answered.
  Asked Ask(char kind, const std::string& body, char answerKind, std::string& answer,
            std::chrono::milliseconds silence, std::chrono::milliseconds frameLimit);
  bool GameMatches();

  std::string host_;
  uint16_t port_ = 0;
  bool addressValid_ = false;
  GameNameSource gameName_;
  std::chrono::milliseconds silenceLimit_;
  platform::TcpSocket socket_;
  FrameReader reader_{relay::kClientFrameLimit};
  std::string relayGame_;                           // from the welcome
  uint32_t requestLimit_ = 0;                       // largest request frame the relay reads
  std::chrono::milliseconds reuseLimit_{0};         // half the relay's idle time
  std::chrono::steady_clock::time_point lastUsed_;  // end of the last exchange
  std::string frame_;                               // the last frame sent, kept to reuse its storage
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/EngineTransport.h"

namespace engine {

class WhichEngine;

// The one gateway to the engine: has the engine execute a piece of VESK
// text and hands back its reply. By default it connects afresh for every
// request and disconnects afterwards, so the engine may be stopped or
// restarted between two requests. The engine is the local one, or the one
// behind the relay that ZOETRIANS_ENGINE names (EngineTransport.h): the
// texts and results are the same. Not thread-safe; not copyable.
class CommandRunner {
 public:
  static constexpr char kConnectFailedText[] = "Initial connection failed";
  static constexpr char kTransactionFailedText[] = "Start transaction failed";
  static constexpr char kExecutePrefix[] = "execute\n";

  // Takes the game name from `whichEngine` (which must outlive the runner)
  // at every connection.
  explicit CommandRunner(const WhichEngine& whichEngine);
  // Connects to the engine of `gameName`.
  explicit CommandRunner(std::string gameName);
  // Reaches the engine through `transport`, whatever ZOETRIANS_ENGINE says.
  explicit CommandRunner(std::unique_ptr<EngineTransport> transport);
  // Disconnects the channel if still connected.
  ~CommandRunner() = default;
  CommandRunner(const CommandRunner&) = delete;
  CommandRunner& operator=(const CommandRunner&) = delete;

  // Has the engine run `text` (prefixed with "execute\n" when
  // `withExecutePrefix`), sending it with its terminating zero. Returns true
  // when the engine ran it with status 0; `reply` then holds the engine's
  // output (possibly empty). On false `reply` holds kConnectFailedText (the
  // engine's objects could not be opened), kTransactionFailedText (request
  // too long for the block, engine busy with another client for more than
  // 500 ms, or the engine ended while the request was pending) or the
  // engine's own error text. `reply` is always overwritten.
  bool Execute(std::string text, std::string& reply, bool withExecutePrefix);

  // Has the engine run `request` as it stands and tells how the exchange
  // ended; on kReplied `status` and `reply` are the engine's, otherwise
  // `reply` is empty. For a program that passes requests on.
  ExchangeOutcome Forward(const std::string& request, uint32_t& status, std::string& reply);

  // True when an engine runs the game now (opens the connection).
  bool EngineRuns() { return transport_->Open(); }

  // Fetches the source of the script of `family genus species event`:
  // runs "outs sorc <f> <g> <s> <e>" and, on success, returns
  // "scrp <f> <g> <s> <e> " + source + " endm" and sets `prefixLength` to the
  // length of the part before the source. On failure returns the error text
  // and leaves `prefixLength` alone.
  std::string FetchScriptSource(uint8_t family, uint8_t genus, uint16_t species, uint16_t event,
                                int& prefixLength);

  // With `on` false the runner keeps one connection: it connects at the
  // first Execute and stays connected; a failed transaction disconnects, so
  // the next Execute connects again. On by default.
  void SetConnectPerRequest(bool on) {
    connectPerRequest_ = on;
    transport_->SetOpenPerExchange(on);
  }
  bool ConnectPerRequest() const { return connectPerRequest_; }

 private:
  std::unique_ptr<EngineTransport> transport_;  // the channel, or the relay
  bool connectPerRequest_ = true;
  std::string request_;  // the last request, kept to reuse its storage
};

}  // namespace engine

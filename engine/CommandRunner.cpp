/*
 * Sends VESK text to an engine through one transport that each constructor builds once, either
 * from a game name that WhichEngine supplies at every connection or from a fixed name, or that the
 * caller passes in. Execute and Forward both hand the request to that transport, but only Execute
 * turns its outcome into a bool and a reply text.
 */
#include "engine/CommandRunner.h"

#include <utility>

#include "engine/WhichEngine.h"

namespace engine {

CommandRunner::CommandRunner(const WhichEngine& whichEngine)
    : transport_(MakeEngineTransport([&whichEngine] { return whichEngine.GameName(); })) {}

CommandRunner::CommandRunner(std::string name)
    : transport_(MakeEngineTransport([name = std::move(name)] { return name; })) {}

CommandRunner::CommandRunner(std::unique_ptr<EngineTransport> transport) : transport_(std::move(transport)) {}

ExchangeOutcome CommandRunner::Forward(const std::string& request, uint32_t& status, std::string& reply) {
  return transport_->Exchange(request, status, reply);
}

bool CommandRunner::Execute(std::string text, std::string& reply, bool withExecutePrefix) {
  if (withExecutePrefix) {
    // request_ is reused from call to call, so the prefix is written into its storage and the text
    // appended instead of building a new string.
    request_.assign(kExecutePrefix);
    request_.append(text);
  } else {
    request_ = std::move(text);
  }
  uint32_t status = 0;
  switch (transport_->Exchange(request_, status, reply)) {
    // Both transport failures replace whatever reply the transport left with one of the two fixed
    // texts that callers compare against.
    case ExchangeOutcome::kNoEngine: reply = kConnectFailedText; return false;
    case ExchangeOutcome::kNotAnswered: reply = kTransactionFailedText; return false;
    case ExchangeOutcome::kReplied: break;
  }
  // A reply with a nonzero status returns false but keeps the engine's own error text in reply.
  return status == 0;
}

std::string CommandRunner::FetchScriptSource(uint8_t family, uint8_t genus, uint16_t species, uint16_t event,
                                             int& prefixLength) {
  const std::string numbers = std::to_string(family) + " " + std::to_string(genus) + " " +
                              std::to_string(species) + " " + std::to_string(event);
  std::string reply;
  if (!Execute("outs sorc " + numbers, reply, true)) return reply;
  const std::string head = "scrp " + numbers + " ";
  // Set only on success: for 2 13 5000 9 the head is "scrp 2 13 5000 9 ", 17 characters.
  prefixLength = static_cast<int>(head.size());
  return head + reply + " endm";
}

}  // namespace engine

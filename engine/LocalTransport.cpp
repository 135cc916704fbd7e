#include "engine/LocalTransport.h"

namespace engine {

bool LocalTransport::Open() {
  if (channel_.isConnected() && reopenStale_ && !channel_.StillServed()) channel_.Disconnect();
  return channel_.isConnected() || channel_.Connect(gameName_());
}

void LocalTransport::SetOpenPerExchange(bool on) {
  openPerExchange_ = on;
  if (on) channel_.Disconnect();
}

ExchangeOutcome LocalTransport::Exchange(const std::string& request, uint32_t& status, std::string& reply) {
  reply.clear();
  if (!Open()) return ExchangeOutcome::kNoEngine;
  if (request.size() >= UINT32_MAX ||
      !channel_.Transact(request.c_str(), static_cast<uint32_t>(request.size() + 1))) {
    channel_.Disconnect();
    return ExchangeOutcome::kNotAnswered;
  }
  // The status before the text, and the mutex let go only after both.
  status = channel_.ReplyStatus();
  try {
    reply.assign(channel_.ReplyText());
  } catch (...) {
    channel_.Release();  // never keep the engine's other clients waiting
    throw;
  }
  channel_.Release();
  if (openPerExchange_) channel_.Disconnect();
  return ExchangeOutcome::kReplied;
}

}  // namespace engine

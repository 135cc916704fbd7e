#pragma once

#include "engine/EngineChannel.h"
#include "engine/EngineTransport.h"

namespace engine {

// The engine on this machine, through its shared-memory request channel.
class LocalTransport final : public EngineTransport {
 public:
  explicit LocalTransport(GameNameSource gameName) : gameName_(std::move(gameName)) {}

  bool Open() override;
  ExchangeOutcome Exchange(const std::string& request, uint32_t& status, std::string& reply) override;
  void SetOpenPerExchange(bool on) override;
  void Close() override { channel_.Disconnect(); }

  // With `on`, a kept channel whose engine no longer serves it (ended, or
  // replaced by a new one since) is reopened before the next exchange, so
  // that an engine restarted between two exchanges does not fail the
  // second. Off by default.
  void SetReopenStale(bool on) { reopenStale_ = on; }
  // The capacity of the engine's block; 0 while nothing is open.
  uint32_t Capacity() const { return channel_.Capacity(); }

 private:
  EngineChannel channel_;
  GameNameSource gameName_;
  bool openPerExchange_ = true;
  bool reopenStale_ = false;
};

}  // namespace engine

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ChannelLayout.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/SharedObject.h"

namespace engine {

// What the engine answers to one request.
struct EngineReply {
  uint32_t status = 0;  // 0: the request succeeded; otherwise `text` is the error message
  std::string text;     // reply text; cut to the block's capacity when sent
};

// The engine's side of the request channel, for the sample engine and for
// tests: creates the four named objects of one game and answers requests.
// Never part of a deliverable. Not thread-safe; not copyable.
class EngineHost {
 public:
  using Handler = std::function<EngineReply(std::string_view request)>;

  EngineHost() = default;
  // Removes the objects' names and unmaps the block.
  ~EngineHost() { Destroy(); }
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  // Creates the mutex, request event (auto-reset), result event
  // (manual-reset) and a block of `capacity` data bytes for `gameName`, all
  // of mode 0600, and fills the header: magic, this process's id, status 0,
  // length 0, capacity. Objects left by a creator that has died are
  // replaced. Returns false with a message in `error` when the game name is
  // unusable (too long for the 128-byte name buffer, or holding '/'),
  // `capacity` is 0, another live process serves that game, or an object
  // cannot be made.
  bool Create(const std::string& gameName, uint32_t capacity, std::string& error);

  // Waits at most `timeout` for a request. When one comes, calls `handler`
  // with the request's bytes up to its terminating zero (cut at the
  // capacity), writes the status, the reply text with a terminating zero
  // (cut to fit the capacity) and its length, and sets the result event.
  // A handler that throws answers status 1 with the exception's text.
  // Returns whether a request was served. The wait is not cut short by
  // signals: a loop that must stop promptly on SIGINT/SIGTERM passes a short
  // timeout (say 100 ms) and checks its stop flag between calls.
  bool ServeOne(const Handler& handler, std::chrono::milliseconds timeout);

  // Removes the names and unmaps; harmless when nothing was created.
  void Destroy();

  bool isCreated() const { return block_.size() != 0; }
  uint32_t Capacity() const { return block_.ReadU32(channel::kCapacityOffset); }

 private:
  std::string gameName_;
  platform::NamedMutex mutex_;
  platform::NamedEvent requestEvent_;
  platform::NamedEvent resultEvent_;
  platform::SharedObject mapping_;
  channel::BlockView block_;  // view of mapping_, empty when not created
};

}  // namespace engine

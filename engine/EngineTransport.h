#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/EngineOption.h"

namespace engine {

// How one exchange with the engine ended.
enum class ExchangeOutcome : uint8_t {
  kReplied = 0,      // the engine answered: status and reply are its own
  kNoEngine = 1,     // no engine runs the game (its channel cannot be opened)
  kNotAnswered = 2,  // refused as too long, engine busy over 500 ms, or engine/link ended meanwhile
};

// The way to the engine below CommandRunner: the local request channel
// (LocalTransport) or a relay over TCP (RelayTransport). Above it nothing
// knows which one it is. Not thread-safe; not copyable.
class EngineTransport {
 public:
  EngineTransport() = default;
  virtual ~EngineTransport() = default;
  EngineTransport(const EngineTransport&) = delete;
  EngineTransport& operator=(const EngineTransport&) = delete;

  // Makes sure an engine runs the game now, opening what a later Exchange
  // uses. False: no engine.
  virtual bool Open() = 0;

  // Has the engine run `request` (its bytes; the terminating zero travels
  // with them). On kReplied `status` is the engine's (0: success) and
  // `reply` its text; otherwise `reply` is empty. After a failed exchange
  // everything is closed, and the next one opens afresh.
  virtual ExchangeOutcome Exchange(const std::string& request, uint32_t& status, std::string& reply) = 0;

  // With `on`, the transport lets go of the engine after every exchange,
  // so that nothing of it is held between two (the default). Without, it
  // keeps what it opened.
  virtual void SetOpenPerExchange(bool on) = 0;

  // Lets go of everything; the next exchange opens afresh.
  virtual void Close() = 0;
};

// Where the game's name comes from, asked at every opening.
using GameNameSource = std::function<std::string()>;

// The relay's address from ZOETRIANS_ENGINE, or "" for the local channel.
std::string RelayAddress();

// The transport ZOETRIANS_ENGINE chooses: a RelayTransport to its address
// when set, the local channel otherwise.
std::unique_ptr<EngineTransport> MakeEngineTransport(GameNameSource gameName);

}  // namespace engine

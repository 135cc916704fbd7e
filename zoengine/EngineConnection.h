#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/EngineTransport.h"

namespace zoengine {

// Copies `text` into `buffer` of `size` (>= 1) bytes, NUL-terminated, cut
// to size - 1 bytes when longer. ZOETRIANS_OK, or ZOETRIANS_BAD_ARGUMENT
// when it was cut.
int32_t CopyText(std::string_view text, char* buffer, int32_t size);

// One connection of the library to the engine of one game: the engine's
// request channel (or the link to the relay that ZOETRIANS_ENGINE names),
// held open between executions, and the reply to the last execution. All operations are thread-safe;
// executions on one connection run one at a time. Results are the library's ZOETRIANS_* codes. Throws only
// std::bad_alloc, and never while it holds the engine's mutex.
class EngineConnection {
 public:
  explicit EngineConnection(std::string gameName);
  ~EngineConnection();
  EngineConnection(const EngineConnection&) = delete;
  EngineConnection& operator=(const EngineConnection&) = delete;

  // Opens the game's channel. ZOETRIANS_OK, or ZOETRIANS_NO_ENGINE when no
  // engine runs the game.
  int32_t Open();

  // Sends "execute\n" followed by `text` and its NUL to the engine, waits
  // for the answer and keeps the reply (empty when there is none). After a
  // failed exchange the channel is closed, and the next execution opens it
  // afresh, so an engine restarted in between is reached.
  int32_t Execute(std::string_view text);

  // Bytes the reply needs with its NUL: at least 1, at most INT32_MAX.
  int32_t ReplySize();

  // Copies the reply into `buffer` of `size` (>= 1) bytes, NUL-terminated.
  // ZOETRIANS_OK, or ZOETRIANS_BAD_ARGUMENT when it had to be cut.
  int32_t CopyReply(char* buffer, int32_t size);

 private:
  std::mutex mutex_;                                    // held for each operation; guards all below
  std::unique_ptr<engine::EngineTransport> transport_;  // the channel, or the relay
  std::string request_;                                 // the last request, kept to reuse its storage
  std::string reply_;                                   // the reply to the last execution
};

}  // namespace zoengine

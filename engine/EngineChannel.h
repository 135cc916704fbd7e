#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ChannelLayout.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessHandle.h"
#include "platform/SharedObject.h"

namespace engine {

// The client side of the shared-memory request channel to a running engine:
// four named objects that the engine creates for its game (a mutex, a
// request event, a result event and the shared block, see ChannelLayout.h).
//
// One exchange: Connect -> Transact -> (on true) ReplyStatus, ReplyText ->
// Release -> Disconnect. The mutex is owned by the thread that ran the
// successful Transact, so Transact and Release of one exchange run on the
// same thread. Not thread-safe; not copyable.
class EngineChannel {
 public:
  static constexpr char kMutexErrorText[] = "Internal IPC mutex error";

  EngineChannel() = default;
  ~EngineChannel() { Disconnect(); }
  EngineChannel(const EngineChannel&) = delete;
  EngineChannel& operator=(const EngineChannel&) = delete;

  // Opens the mutex, request event, result event and mapping of `gameName`
  // in this order and maps the whole block. Returns false, with everything
  // closed again, when an object is missing or someone else's, a name does
  // not fit the 128-byte name buffer, the block is smaller than its header,
  // its capacity field claims more than the block holds, the magic is not
  // "zoq@", the four objects are not all of one engine instance (an engine
  // restarted while they were opened), or no engine serves them any more
  // (nobody holds the block's lock). Throws BasicException(kMutexErrorText)
  // when already connected.
  bool Connect(const std::string& gameName);

  // Sends `length` bytes of `data` (the caller includes the terminating
  // zero) and waits, without a time limit, for the reply or the engine's
  // end. Returns false at once when `length` exceeds the capacity or the
  // magic is gone, after 500 ms when another client keeps the mutex, and
  // when the engine ends, its objects are replaced or it cannot be watched.
  // A mutex abandoned by a client that died mid-exchange is taken over: the
  // dead client's request is withdrawn when the engine has not taken it yet,
  // else its reply is waited for and dropped, and then this exchange runs
  // as usual. On true the caller owns the mutex and must call Release after
  // reading the reply.
  bool Transact(const void* data, uint32_t length);

  // The block's status field: 0 is success. Meaningful between a true
  // Transact and Release.
  uint32_t ReplyStatus() const;

  // The reply text: the data area up to its first zero byte, cut at the
  // capacity when there is none (never beyond the mapping). Points into the
  // shared block: valid until Release.
  std::string_view ReplyText() const;

  // Releases the mutex after a true Transact; harmless otherwise.
  void Release();

  // Unmaps the block and closes the mapping, request event, result event
  // and mutex, in this order (a mutex still owned is released first).
  // Harmless when already disconnected.
  void Disconnect();

  bool isConnected() const { return block_.size() != 0; }
  // True while connected and the engine that made the objects still serves
  // them (holds its block's lock, no newer engine took over its name, and
  // the process the block names runs: on Windows, where the kernel keeps
  // objects for as long as a client holds them, that is what tells a dead
  // engine's objects from a live one's).
  bool StillServed();
  // The capacity field of the connected block (0 when disconnected).
  uint32_t Capacity() const { return block_.ReadU32(channel::kCapacityOffset); }

  // For tests: when set, Connect calls it after opening each of the first
  // three objects (with 1, 2, 3), so that a test can change the world
  // between two opens. Not thread-safe; set it while no channel connects.
  static void (*betweenOpens)(int opened);

 private:
  // Waits for the result event until it is set (true) or the engine is gone:
  // its process ended, nobody holds the block's lock, or its block was
  // replaced (false).
  bool WaitForResult();
  // Opens the process that the block names as its engine into `engine_`
  // (kept for as long as the block names the same one); false when there
  // is no such process.
  bool OpenEngineProcess();
  // True when the process that the block names runs, or the block names
  // none.
  bool EngineProcessRuns();
  // After taking over an abandoned mutex: brings the channel back to idle.
  // False when the engine went away meanwhile.
  bool TakeOverAbandoned();

  platform::NamedMutex mutex_;         // serialises all clients of one engine
  platform::NamedEvent requestEvent_;  // set by the client when a request is in the block
  platform::NamedEvent resultEvent_;   // set by the engine when the reply is in the block
  platform::SharedObject mapping_;     // the engine's shared block (descriptor, then view)
  channel::BlockView block_;           // the mapped view; empty when not connected
  platform::ProcessHandle engine_;     // the engine process, opened when first looked at
  uint32_t engineId_ = 0;              // the process id that `engine_` was opened for
  bool ownsMutex_ = false;             // between a true Transact and Release
};

}  // namespace engine

#include "engine/EngineChannel.h"

#include <cstdio>
#include <cstring>

#include "exception/BasicException.h"

namespace engine {

namespace {

// Forms an object name as the fixed name buffer would hold it; false when
// the game name is too long for it.
bool ObjectName(const char* format, const std::string& gameName, std::string& name) {
  char buffer[channel::kNameBufferSize];
  const int n = std::snprintf(buffer, sizeof buffer, format, gameName.c_str());
  if (n < 0 || static_cast<size_t>(n) >= sizeof buffer || gameName.find('\0') != std::string::npos)
    return false;
  name.assign(buffer, static_cast<size_t>(n));
  return true;
}

}  // namespace

void (*EngineChannel::betweenOpens)(int opened) = nullptr;

bool EngineChannel::Connect(const std::string& gameName) {
  if (mutex_.isOpen()) throw exception::BasicException(kMutexErrorText);
  std::string name;
  auto opened = [](int count) {
    if (betweenOpens != nullptr) betweenOpens(count);
    return true;
  };
  platform::ObjectFolderHandle folder;
  std::string error;  // an unsafe folder: no engine can serve from it, it refuses to start there
  bool ok = platform::OpenObjectFolder(folder, error) && ObjectName(channel::kMutexFormat, gameName, name) &&
            mutex_.Open(folder, name) && opened(1) && ObjectName(channel::kRequestFormat, gameName, name) &&
            requestEvent_.Open(folder, name) && opened(2) &&
            ObjectName(channel::kResultFormat, gameName, name) && resultEvent_.Open(folder, name) &&
            opened(3) && ObjectName(channel::kMappingFormat, gameName, name) &&
            mapping_.OpenDescriptor(folder, name, channel::kHeaderSize) && mapping_.Map();
  if (ok) {
    block_ = channel::BlockView(mapping_.data(), mapping_.size());
    // One engine instance made all four, and it still serves them: a
    // restart between two opens, or a dead engine's leftovers, fail here.
    const uint64_t instance = mapping_.instance();
    ok = block_.HasMagic() && block_.CapacityFits() && mutex_.instance() == instance &&
         requestEvent_.instance() == instance && resultEvent_.instance() == instance &&
         mapping_.IsLockedElsewhere() && EngineProcessRuns();
  }
  if (!ok) Disconnect();
  return ok;
}

bool EngineChannel::StillServed() {
  return isConnected() && mapping_.IsLockedElsewhere() && mapping_.StillNamed() && EngineProcessRuns();
}

bool EngineChannel::OpenEngineProcess() {
  // The handle stays open while the block names the same process, so a kept
  // connection opens the engine once; a handle on a process that has ended
  // keeps saying so, even if its id is reused meanwhile.
  const uint32_t id = block_.ReadU32(channel::kProcessIdOffset);
  if (!engine_.isOpen() || id != engineId_) {
    engineId_ = id;
    if (!engine_.Open(static_cast<pid_t>(id))) engine_.Close();
  }
  return engine_.isOpen();
}

bool EngineChannel::EngineProcessRuns() {
  // A block that names no process leaves the answer to its lock.
  if (block_.ReadU32(channel::kProcessIdOffset) == 0) return true;
  return OpenEngineProcess() && !engine_.HasEnded();
}

bool EngineChannel::WaitForResult() {
  // Most replies come within the first slice; the engine's process is
  // looked up only for a longer wait.
  if (resultEvent_.Wait(platform::kProcessCheckInterval)) return true;
  if (!OpenEngineProcess()) return false;  // the engine's process has ended
  // The result event and the process, and between slices the lock that the
  // engine holds for its life and the block's name, which a new engine takes
  // over.
  auto gone = [this] { return !mapping_.IsLockedElsewhere() || !mapping_.StillNamed(); };
  return platform::WaitForEventOrProcessEnd(resultEvent_, engine_, gone) == platform::EventOrEnd::kEvent;
}

bool EngineChannel::TakeOverAbandoned() {
  // A client died holding the mutex. Its request is either still waiting
  // for the engine (take it back), or taken by the engine, whose reply is
  // still to come or already there (wait for it and drop it), or it never
  // sent one. The request event's mark tells the cases apart: the client
  // clears it before it writes a request, and only its Set makes it.
  if (requestEvent_.Withdraw()) return true;
  if (requestEvent_.SetSinceReset()) return WaitForResult();
  return true;
}

bool EngineChannel::Transact(const void* data, uint32_t length) {
  if (!isConnected() || length > block_.UsableCapacity()) return false;
  if (!block_.HasMagic()) return false;
  switch (mutex_.Wait(channel::kMutexTimeout)) {
    case platform::NamedMutex::WaitResult::kAcquired: ownsMutex_ = true; break;
    case platform::NamedMutex::WaitResult::kAbandoned:
      ownsMutex_ = true;
      if (!TakeOverAbandoned()) {
        Release();
        return false;
      }
      break;
    default: return false;
  }
  requestEvent_.Reset();  // no mark of an earlier exchange
  if (length > 0) std::memcpy(block_.Data(), data, length);
  block_.WriteU32(channel::kLengthOffset, length);
  resultEvent_.Reset();
  requestEvent_.Set();
  if (WaitForResult()) return true;
  Release();
  return false;
}

uint32_t EngineChannel::ReplyStatus() const { return block_.ReadU32(channel::kStatusOffset); }

std::string_view EngineChannel::ReplyText() const { return block_.DataText(); }

void EngineChannel::Release() {
  if (!ownsMutex_) return;
  ownsMutex_ = false;
  mutex_.Release();
}

void EngineChannel::Disconnect() {
  Release();
  engine_.Close();
  block_ = channel::BlockView();
  mapping_.Unmap();
  mapping_.Close();
  requestEvent_.Close();
  resultEvent_.Close();
  mutex_.Close();
}

}  // namespace engine

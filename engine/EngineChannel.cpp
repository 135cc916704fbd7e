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

bool EngineChannel::Connect(const std::string& gameName) {
  if (mutex_.isOpen()) throw exception::BasicException(kMutexErrorText);
  std::string name;
  bool ok = ObjectName(channel::kMutexFormat, gameName, name) && mutex_.Open(name) &&
            ObjectName(channel::kRequestFormat, gameName, name) && requestEvent_.Open(name) &&
            ObjectName(channel::kResultFormat, gameName, name) && resultEvent_.Open(name) &&
            ObjectName(channel::kMappingFormat, gameName, name) &&
            mapping_.OpenDescriptor(name, channel::kHeaderSize) && mapping_.Map();
  if (ok) {
    block_ = channel::BlockView(mapping_.data(), mapping_.size());
    ok = block_.HasMagic() && block_.CapacityFits();
  }
  if (!ok) Disconnect();
  return ok;
}

bool EngineChannel::Transact(const void* data, uint32_t length) {
  if (!isConnected() || length > block_.UsableCapacity()) return false;
  if (!block_.HasMagic()) return false;
  switch (mutex_.Wait(channel::kMutexTimeout)) {
    case platform::NamedMutex::WaitResult::kAcquired:
      break;
    case platform::NamedMutex::WaitResult::kAbandoned:
      mutex_.Release();  // a client died mid-exchange: give the mutex back, fail this one
      return false;
    default:
      return false;
  }
  ownsMutex_ = true;
  if (length > 0) std::memcpy(block_.Data(), data, length);
  block_.WriteU32(channel::kLengthOffset, length);
  resultEvent_.Reset();
  requestEvent_.Set();

  // The handle stays open while the block names the same process, so a kept
  // connection opens the engine once; a handle on a process that has ended
  // keeps saying so, even if its id is reused meanwhile.
  const uint32_t id = block_.ReadU32(channel::kProcessIdOffset);
  if (!engine_.isOpen() || id != engineId_) {
    engineId_ = id;
    if (!engine_.Open(static_cast<pid_t>(id))) engine_.Close();
  }
  if (engine_.isOpen() && platform::WaitForEventOrProcessEnd(resultEvent_, engine_) == platform::EventOrEnd::kEvent)
    return true;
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

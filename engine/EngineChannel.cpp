#include "engine/EngineChannel.h"

#include <cstdio>
#include <cstring>

#include "exception/BasicException.h"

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
  if (mutex.isOpen()) throw BasicException(kMutexErrorText);
  std::string name;
  bool ok = ObjectName(channel::kMutexFormat, gameName, name) && mutex.Open(name) &&
            ObjectName(channel::kRequestFormat, gameName, name) && requestEvent.Open(name) &&
            ObjectName(channel::kResultFormat, gameName, name) && resultEvent.Open(name) &&
            ObjectName(channel::kMappingFormat, gameName, name) &&
            mapping.OpenDescriptor(name, channel::kHeaderSize) && mapping.Map();
  if (ok) {
    block = channel::BlockView(mapping.data(), mapping.size());
    ok = block.HasMagic() && block.CapacityFits();
  }
  if (!ok) Disconnect();
  return ok;
}

bool EngineChannel::Transact(const void* data, uint32_t length) {
  if (!isConnected() || length > block.UsableCapacity()) return false;
  if (!block.HasMagic()) return false;
  switch (mutex.Wait(channel::kMutexTimeout)) {
    case platform::NamedMutex::WaitResult::kAcquired:
      break;
    case platform::NamedMutex::WaitResult::kAbandoned:
      mutex.Release();  // a client died mid-exchange: give the mutex back, fail this one
      return false;
    default:
      return false;
  }
  ownsMutex = true;
  if (length > 0) std::memcpy(block.Data(), data, length);
  block.WriteU32(channel::kLengthOffset, length);
  resultEvent.Reset();
  requestEvent.Set();

  // The handle stays open while the block names the same process, so a kept
  // connection opens the engine once; a handle on a process that has ended
  // keeps saying so, even if its id is reused meanwhile.
  const uint32_t id = block.ReadU32(channel::kProcessIdOffset);
  if (!engine.isOpen() || id != engineId) {
    engineId = id;
    if (!engine.Open(static_cast<pid_t>(id))) engine.Close();
  }
  if (engine.isOpen() && platform::WaitForEventOrProcessEnd(resultEvent, engine) == platform::EventOrEnd::kEvent)
    return true;
  Release();
  return false;
}

uint32_t EngineChannel::ReplyStatus() const { return block.ReadU32(channel::kStatusOffset); }

std::string_view EngineChannel::ReplyText() const { return block.DataText(); }

void EngineChannel::Release() {
  if (!ownsMutex) return;
  ownsMutex = false;
  mutex.Release();
}

void EngineChannel::Disconnect() {
  Release();
  engine.Close();
  block = channel::BlockView();
  mapping.Unmap();
  mapping.Close();
  requestEvent.Close();
  resultEvent.Close();
  mutex.Close();
}

#include "engine/EngineHost.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/ProcessHandle.h"

namespace engine {

namespace {

bool FormName(const char* format, const std::string& gameName, std::string& name) {
  char buffer[channel::kNameBufferSize];
  const int n = std::snprintf(buffer, sizeof buffer, format, gameName.c_str());
  if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) return false;
  name.assign(buffer, static_cast<size_t>(n));
  return true;
}

// True when the block of `mappingName` belongs to another process that is
// still running; its id goes to `pid`.
bool LiveEngineOwns(const std::string& mappingName, pid_t& pid) {
  platform::SharedObject existing;
  if (!existing.Open(mappingName, channel::kHeaderSize)) return false;
  channel::BlockView view(existing.data(), existing.size());
  pid = static_cast<pid_t>(view.ReadU32(channel::kProcessIdOffset));
  if (!view.HasMagic() || pid == ::getpid()) return false;
  platform::ProcessHandle process;
  return process.Open(pid) && !process.HasEnded();
}

}  // namespace

bool EngineHost::Create(const std::string& gameName, uint32_t capacity, std::string& error) {
  Destroy();
  std::string names[4];
  const char* formats[4] = {channel::kMutexFormat, channel::kRequestFormat, channel::kResultFormat,
                            channel::kMappingFormat};
  for (int i = 0; i < 4; ++i) {
    std::string systemName;
    if (gameName.find('\0') != std::string::npos || !FormName(formats[i], gameName, names[i]) ||
        !platform::SharedObjectName(names[i], systemName)) {
      error = "game name \"" + gameName + "\" cannot name the engine's objects (too long, or holds '/')";
      return false;
    }
  }
  if (capacity == 0 || capacity > UINT32_MAX - channel::kHeaderSize) {
    error = "capacity " + std::to_string(capacity) + " is out of range";
    return false;
  }
  pid_t other = 0;
  if (LiveEngineOwns(names[3], other)) {
    error = "an engine for \"" + gameName + "\" is already running (process " + std::to_string(other) + ")";
    return false;
  }
  gameName_ = gameName;
  if (!mutex_.Create(names[0], error) ||
      !requestEvent_.Create(names[1], platform::NamedEvent::ResetMode::kAuto, error) ||
      !resultEvent_.Create(names[2], platform::NamedEvent::ResetMode::kManual, error) ||
      !mapping_.Create(names[3], channel::kHeaderSize + capacity, error)) {
    Destroy();
    return false;
  }
  block_ = channel::BlockView(mapping_.data(), mapping_.size());
  block_.WriteU32(channel::kProcessIdOffset, static_cast<uint32_t>(::getpid()));
  block_.WriteU32(channel::kStatusOffset, 0);
  block_.WriteU32(channel::kLengthOffset, 0);
  block_.WriteU32(channel::kCapacityOffset, capacity);
  block_.WriteMagic();  // last: a client that sees the magic sees a whole header
  return true;
}

bool EngineHost::ServeOne(const Handler& handler, std::chrono::milliseconds timeout) {
  if (!isCreated() || !requestEvent_.Wait(timeout)) return false;
  EngineReply reply;
  try {
    reply = handler(block_.DataText());
  } catch (const std::exception& e) {
    reply = {1, e.what()};
  }
  const size_t capacity = block_.UsableCapacity();
  const size_t length = reply.text.size() < capacity ? reply.text.size() : capacity - 1;
  std::memcpy(block_.Data(), reply.text.data(), length);
  block_.Data()[length] = 0;
  block_.WriteU32(channel::kStatusOffset, reply.status);
  block_.WriteU32(channel::kLengthOffset, static_cast<uint32_t>(length + 1));
  resultEvent_.Set();
  return true;
}

void EngineHost::Destroy() {
  const bool created = mutex_.isOpen() || requestEvent_.isOpen() || resultEvent_.isOpen() ||
                       mapping_.isOpen();
  block_ = channel::BlockView();
  mapping_.Close();
  resultEvent_.Close();
  requestEvent_.Close();
  mutex_.Close();
  if (!created) return;
  std::string name;
  for (const char* format : {channel::kMutexFormat, channel::kRequestFormat, channel::kResultFormat,
                             channel::kMappingFormat}) {
    if (FormName(format, gameName_, name)) platform::RemoveSharedObject(name);
  }
}

}  // namespace engine

#include "engine/EngineHost.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

#include "platform/ProcessHandle.h"
#include "platform/SharedObject.h"

namespace engine {

namespace {

bool FormName(const char* format, const std::string& gameName, std::string& name) {
  char buffer[channel::kNameBufferSize];
  const int n = std::snprintf(buffer, sizeof buffer, format, gameName.c_str());
  if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) return false;
  name.assign(buffer, static_cast<size_t>(n));
  return true;
}

// How long a starting engine keeps asking for the lock of an old block:
// a client that looks whether the lock is held holds it for a moment.
constexpr int kLockProbes = 20;
constexpr auto kLockProbePause = std::chrono::milliseconds(5);

// True when the block named `mappingName` is served: its creator still
// holds its lock. The serving process's id (as the block says) goes to `pid`.
bool LiveEngineOwns(const std::string& mappingName, pid_t& pid) {
  platform::SharedObject existing;
  if (!existing.OpenDescriptor(mappingName, channel::kHeaderSize)) return false;
  for (int probe = 0; probe < kLockProbes; ++probe) {
    if (!existing.IsLockedElsewhere()) return false;
    std::this_thread::sleep_for(kLockProbePause);
  }
  pid = existing.Map()
            ? static_cast<pid_t>(
                  channel::BlockView(existing.data(), existing.size()).ReadU32(channel::kProcessIdOffset))
            : 0;
  // On Windows the objects outlive their engine while a client holds them;
  // the process the block names tells whether it still runs.
  platform::ProcessHandle engine;
  return pid == 0 || (engine.Open(pid) && !engine.HasEnded());
}

}  // namespace

bool EngineHost::Create(const std::string& gameName, uint32_t capacity, std::string& error) {
  Destroy();
  std::string names[4];
  const char* formats[4] = {channel::kMutexFormat, channel::kRequestFormat, channel::kResultFormat,
                            channel::kMappingFormat};
  for (int i = 0; i < 4; ++i) {
    std::string path, why;
    if (gameName.find('\0') != std::string::npos || !FormName(formats[i], gameName, names[i]) ||
        gameName.find('/') != std::string::npos) {
      error = "game name \"" + gameName + "\" cannot name the engine's objects (too long, or holds '/')";
      return false;
    }
    if (!platform::SharedObjectPath(names[i], path, why)) {
      error = why;
      return false;
    }
  }
  if (capacity == 0 || capacity > UINT32_MAX - channel::kHeaderSize) {
    error = "capacity " + std::to_string(capacity) + " is out of range";
    return false;
  }
  // One engine at a time looks at and replaces a game's objects.
  platform::ObjectFolderLock folderLock(error);
  if (!folderLock.ok()) return false;
  platform::RemoveLeftoverObjects();
  pid_t other = 0;
  if (LiveEngineOwns(names[3], other)) {
    error = "an engine for \"" + gameName + "\" is already running (process " + std::to_string(other) + ")";
    return false;
  }
  // Every object carries this instance's id, so that a client never mixes
  // the objects of two engines. Each replaces its stale namesake in one
  // step; the block comes last, locked before it is named, so that it is
  // never seen unserved.
  gameName_ = gameName;
  const uint64_t instance = platform::NewInstanceId();
  if (!mutex_.Create(names[0], error, instance) ||
      !requestEvent_.Create(names[1], platform::NamedEvent::ResetMode::kAuto, error, instance) ||
      !resultEvent_.Create(names[2], platform::NamedEvent::ResetMode::kManual, error, instance) ||
      !mapping_.Prepare(names[3], channel::kHeaderSize + capacity, instance, error)) {
    Destroy();
    return false;
  }
  if (!mapping_.LockExclusive()) {
    error = "cannot lock the block of \"" + gameName + "\"";
    Destroy();
    return false;
  }
  block_ = channel::BlockView(mapping_.data(), mapping_.size());
  block_.WriteU32(channel::kProcessIdOffset, static_cast<uint32_t>(::getpid()));
  block_.WriteU32(channel::kStatusOffset, 0);
  block_.WriteU32(channel::kLengthOffset, 0);
  block_.WriteU32(channel::kCapacityOffset, capacity);
  capacity_ = capacity;
  block_.WriteMagic();  // last: a client that sees the magic sees a whole header
  if (!mapping_.Publish(error)) {
    Destroy();
    return false;
  }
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
  // The capacity this engine created, not the header's field: any client
  // may have overwritten that one (with 0, say, which leaves no room for the
  // terminating zero).
  const size_t capacity = capacity_;
  const size_t length = reply.text.size() < capacity ? reply.text.size() : capacity - 1;
  std::memcpy(block_.Data(), reply.text.data(), length);
  block_.Data()[length] = 0;
  block_.WriteU32(channel::kStatusOffset, reply.status);
  block_.WriteU32(channel::kLengthOffset, static_cast<uint32_t>(length + 1));
  resultEvent_.Set();
  return true;
}

void EngineHost::Destroy() {
  // The names go first, while the block's lock still keeps any new engine
  // from putting objects of its own in their place; only names that still
  // lead to this engine's objects are removed.
  std::string name;
  const char* formats[4] = {channel::kMutexFormat, channel::kRequestFormat, channel::kResultFormat,
                            channel::kMappingFormat};
  const bool ours[4] = {mutex_.StillNamed(), requestEvent_.StillNamed(), resultEvent_.StillNamed(),
                        mapping_.StillNamed()};
  for (int i = 0; i < 4; ++i) {
    if (ours[i] && FormName(formats[i], gameName_, name)) platform::RemoveSharedObject(name);
  }
  block_ = channel::BlockView();
  capacity_ = 0;
  mapping_.Close();
  resultEvent_.Close();
  requestEvent_.Close();
  mutex_.Close();
}

}  // namespace engine

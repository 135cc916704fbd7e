#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "platform/SharedObject.h"

namespace platform {

// Helpers shared by the named mutex and event (not part of the public
// platform interface).

// Initialises a process-shared robust mutex. Returns 0 or an errno value.
int InitSharedMutex(pthread_mutex_t* mutex);

// The CLOCK_MONOTONIC time `timeout` from now.
timespec DeadlineAfter(std::chrono::nanoseconds timeout);

// Creates `object` as a new `Block` (whose first member is the atomic
// `ready` word), lets `setUp` initialise it (returning 0 or an errno value)
// and only then sets `ready` to Block::kReadyMark, a value of its own for
// each kind of object, so that a client that finds anything else treats the
// object as not there (or not of its kind); then gives it its name, which
// replaces an older object of that name. `instance` is the creator's id.
// On failure nothing is left; `error` names the `kind` of object and the
// reason.
template <typename Block, typename SetUp>
bool CreateBlock(SharedObject& object, const std::string& name, uint64_t instance, const char* kind,
                 SetUp setUp, std::string& error) {
  if (!object.Prepare(name, sizeof(Block), instance, error)) return false;
  Block* block = new (object.data()) Block;
  if (int rc = setUp(*block); rc != 0) {
    error = std::string("cannot set up ") + kind + " " + name + ": " + std::strerror(rc);
    object.Close();
    return false;
  }
  block->ready.store(Block::kReadyMark, std::memory_order_release);
  return object.Publish(error);
}

// Opens an existing `Block` made by CreateBlock; false (nothing left open)
// when it is missing, someone else's, too small, not yet ready or another
// kind of object.
template <typename Block>
bool OpenBlock(SharedObject& object, const ObjectFolderHandle& folder, const std::string& name) {
  if (!object.Open(folder, name, sizeof(Block))) return false;
  if (static_cast<Block*>(object.data())->ready.load(std::memory_order_acquire) == Block::kReadyMark)
    return true;
  object.Close();
  return false;
}

// The same in the object folder, checked for this one object.
template <typename Block>
bool OpenBlock(SharedObject& object, const std::string& name) {
  ObjectFolderHandle folder;
  std::string error;
  return OpenObjectFolder(folder, error) && OpenBlock<Block>(object, folder, name);
}

}  // namespace platform

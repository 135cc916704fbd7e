#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "platform/SharedObject.h"

namespace platform {

// Helpers shared by the named mutex and event (not part of the public
// platform interface).

// Value of the `ready` word once the creator has set an object up; a client
// that finds anything else treats the object as not there.
inline constexpr unsigned kObjectReady = 0x7A6F7264;  // "zord"

// Initialises a process-shared robust mutex. Returns 0 or an errno value.
int InitSharedMutex(pthread_mutex_t* mutex);

// Locks a robust mutex whose protected state is always consistent (the
// event's flag): an abandoned lock is made consistent and counts as taken.
// Returns false when the mutex cannot be locked.
bool LockRecovering(pthread_mutex_t* mutex);

// The CLOCK_MONOTONIC time `timeout` from now.
timespec DeadlineAfter(std::chrono::nanoseconds timeout);

// Creates `object` as a new `Block` (whose first member is the atomic
// `ready` word), lets `setUp` initialise it (returning 0 or an errno value)
// and only then marks it ready. On failure the object is closed and its name
// removed; `error` names the `kind` of object and the reason.
template <typename Block, typename SetUp>
bool CreateBlock(SharedObject& object, const std::string& name, const char* kind, SetUp setUp,
                 std::string& error) {
  if (!object.Create(name, sizeof(Block), error)) return false;
  Block* block = new (object.data()) Block;
  if (int rc = setUp(*block); rc != 0) {
    error = std::string("cannot set up ") + kind + " " + name + ": " + std::strerror(rc);
    object.Close();
    RemoveSharedObject(name);
    return false;
  }
  block->ready.store(kObjectReady, std::memory_order_release);
  return true;
}

// Opens an existing `Block` made by CreateBlock; false (nothing left open)
// when it is missing, someone else's, too small or not yet ready.
template <typename Block>
bool OpenBlock(SharedObject& object, const std::string& name) {
  if (!object.Open(name, sizeof(Block))) return false;
  if (static_cast<Block*>(object.data())->ready.load(std::memory_order_acquire) == kObjectReady)
    return true;
  object.Close();
  return false;
}

}  // namespace platform

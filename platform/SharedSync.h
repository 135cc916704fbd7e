#pragma once

#include <pthread.h>

#include <chrono>
#include <ctime>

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

}  // namespace platform

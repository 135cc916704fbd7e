/*
 * Implements NamedMutex with a pthread mutex placed in a shared object. Create sets it up through
 * CreateBlock, Open maps an existing one through OpenBlock, and Wait and Release lock and unlock
 * it under a monotonic deadline.
 */
#include "platform/NamedMutex.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "platform/SharedSync.h"

namespace platform {

void NamedMutex::Close() { object_.Close(); }
bool NamedMutex::isOpen() const { return object_.isMapped(); }
uint64_t NamedMutex::instance() const { return object_.instance(); }
bool NamedMutex::StillNamed() const { return object_.StillNamed(); }

namespace {

struct MutexBlock {
  static constexpr unsigned kReadyMark = 0x7A6F7264;  // "zord"
  std::atomic<unsigned> ready;                        // kReadyMark once `mutex` is set up
  pthread_mutex_t mutex;
};

MutexBlock* BlockOf(const SharedObject& object) { return static_cast<MutexBlock*>(object.data()); }

}  // namespace

bool NamedMutex::Create(const std::string& objectName, std::string& error, uint64_t instance) {
  return CreateBlock<MutexBlock>(
      object_, objectName, instance, "mutex", [](MutexBlock& block) { return InitSharedMutex(&block.mutex); },
      error);
}

bool NamedMutex::Open(const std::string& objectName) { return OpenBlock<MutexBlock>(object_, objectName); }

bool NamedMutex::Open(const ObjectFolderHandle& folder, const std::string& objectName) {
  return OpenBlock<MutexBlock>(object_, folder, objectName);
}

NamedMutex::WaitResult NamedMutex::Wait(std::chrono::milliseconds timeout) {
  if (!isOpen()) return WaitResult::kFailed;
  pthread_mutex_t* mutex = &BlockOf(object_)->mutex;
  const timespec deadline = DeadlineAfter(timeout);
  // The deadline is measured on CLOCK_MONOTONIC, so changes to the wall clock neither shorten nor
  // lengthen the wait.
  int rc = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
  if (rc == 0) return WaitResult::kAcquired;
  if (rc == ETIMEDOUT) return WaitResult::kTimeout;
  if (rc == EOWNERDEAD) {
    if (pthread_mutex_consistent(mutex) == 0) return WaitResult::kAbandoned;
    // A robust mutex unlocked without being made consistent becomes unrecoverable, so later waits
    // fail and report kFailed.
    pthread_mutex_unlock(mutex);
  }
  return WaitResult::kFailed;
}

// Valid only from the thread that acquired the mutex; it does nothing when the mutex is not open.
void NamedMutex::Release() {
  if (isOpen()) pthread_mutex_unlock(&BlockOf(object_)->mutex);
}

}  // namespace platform

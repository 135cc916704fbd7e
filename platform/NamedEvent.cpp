/*
 * Keeps a shared event as a flag guarded by a process-shared pthread mutex and condition variable
 * inside a shared object. Create fills the block through CreateBlock and Open maps an existing
 * one. Set and Reset change the flag under the mutex, and Wait sleeps on the condition until the
 * flag is set or a monotonic deadline passes.
 */
#include "platform/NamedEvent.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "platform/SharedSync.h"

namespace platform {

namespace {

struct EventBlock {
  std::atomic<unsigned> ready;  // kObjectReady once the rest is set up
  unsigned manualReset;         // fixed at creation: 1 manual-reset, 0 auto-reset
  unsigned signalled;           // guarded by `mutex`
  pthread_mutex_t mutex;
  pthread_cond_t changed;       // broadcast whenever `signalled` is set
};

EventBlock* BlockOf(const SharedObject& object) { return static_cast<EventBlock*>(object.data()); }

// Returns 0 or the first failing pthread error code. The process-shared attribute lets waiters in
// every process that maps the block sleep on the same condition.
int InitSharedCondition(pthread_cond_t* cond) {
  pthread_condattr_t attr;
  int rc = pthread_condattr_init(&attr);
  if (rc != 0) return rc;
  rc = pthread_condattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  if (rc == 0) rc = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  if (rc == 0) rc = pthread_cond_init(cond, &attr);
  pthread_condattr_destroy(&attr);
  return rc;
}

}  // namespace

bool NamedEvent::Create(const std::string& objectName, ResetMode mode, std::string& error) {
  auto setUp = [mode](EventBlock& block) {
    block.manualReset = mode == ResetMode::kManual ? 1 : 0;
    block.signalled = 0;
    int rc = InitSharedMutex(&block.mutex);
    // The condition is initialized only after the mutex succeeds, and the first nonzero code goes
    // back to CreateBlock.
    return rc != 0 ? rc : InitSharedCondition(&block.changed);
  };
  return CreateBlock<EventBlock>(object_, objectName, "event", setUp, error);
}

bool NamedEvent::Open(const std::string& objectName) { return OpenBlock<EventBlock>(object_, objectName); }

void NamedEvent::Set() {
  if (!isOpen()) return;
  EventBlock* block = BlockOf(object_);
  if (!LockRecovering(&block->mutex)) return;
  block->signalled = 1;
  // A manual-reset signal can release every waiter, but an auto-reset one only the waiter that
  // clears it.
  if (block->manualReset) pthread_cond_broadcast(&block->changed);
  else pthread_cond_signal(&block->changed);
  pthread_mutex_unlock(&block->mutex);
}

void NamedEvent::Reset() {
  if (!isOpen()) return;
  EventBlock* block = BlockOf(object_);
  if (!LockRecovering(&block->mutex)) return;
  block->signalled = 0;
  pthread_mutex_unlock(&block->mutex);
}

bool NamedEvent::Wait(std::chrono::nanoseconds timeout) {
  if (!isOpen()) return false;
  EventBlock* block = BlockOf(object_);
  const timespec deadline = DeadlineAfter(timeout);
  if (!LockRecovering(&block->mutex)) return false;
  // The loop covers spurious wakeups and an auto-reset signal that another waiter took first. With
  // a zero timeout the deadline has already passed, so an unsignalled event returns false after
  // one wait.
  while (!block->signalled) {
    int rc = pthread_cond_clockwait(&block->changed, &block->mutex, CLOCK_MONOTONIC, &deadline);
    if (rc == EOWNERDEAD) rc = pthread_mutex_consistent(&block->mutex);
    if (rc != 0) break;  // ETIMEDOUT, or the wait failed: the mutex is held either way
  }
  const bool signalled = block->signalled != 0;
  // The flag is cleared under the mutex, so of two waiters on an auto-reset event only the one
  // that takes the mutex first returns true.
  if (signalled && !block->manualReset) block->signalled = 0;
  pthread_mutex_unlock(&block->mutex);
  return signalled;
}

}  // namespace platform

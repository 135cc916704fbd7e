#include "platform/NamedEvent.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/SharedSync.h"

namespace platform {

namespace {

// The event is its signalled word alone, waited on with a futex. A waiter
// keeps no state in the block, so a waiter that is killed mid-wait leaves
// nothing behind that could block a later Set or Wait (a process-shared
// condition variable does: its dead waiter's bookkeeping can make the next
// signal wait forever).
struct EventBlock {
  static constexpr unsigned kReadyMark = 0x7A657674;  // "zevt"
  std::atomic<unsigned> ready;      // kReadyMark once the rest is set up
  unsigned manualReset;             // fixed at creation: 1 manual-reset, 0 auto-reset
  std::atomic<uint32_t> signalled;  // 1 signalled, 0 not; the futex word
};
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a futex word is 32 bits");

EventBlock* BlockOf(const SharedObject& object) { return static_cast<EventBlock*>(object.data()); }

uint32_t* FutexWord(EventBlock* block) { return reinterpret_cast<uint32_t*>(&block->signalled); }

// Sleeps while the word still reads 0, until woken or `deadline`
// (CLOCK_MONOTONIC) has passed. False once the deadline has passed, also
// when the futex call itself fails, so no error can make a caller spin.
bool SleepWhileUnsignalled(EventBlock* block, const timespec& deadline) {
  const long rc = ::syscall(SYS_futex, FutexWord(block), FUTEX_WAIT_BITSET, 0u, &deadline, nullptr,
                            FUTEX_BITSET_MATCH_ANY);
  if (rc == 0 || errno == EAGAIN || errno == EINTR) return true;
  if (errno == ETIMEDOUT) return false;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec < deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec < deadline.tv_nsec);
}

}  // namespace

bool NamedEvent::Create(const std::string& objectName, ResetMode mode, std::string& error) {
  auto setUp = [mode](EventBlock& block) {
    block.manualReset = mode == ResetMode::kManual ? 1 : 0;
    block.signalled.store(0, std::memory_order_relaxed);
    return 0;
  };
  return CreateBlock<EventBlock>(object_, objectName, "event", setUp, error);
}

bool NamedEvent::Open(const std::string& objectName) { return OpenBlock<EventBlock>(object_, objectName); }

void NamedEvent::Set() {
  if (!isOpen()) return;
  EventBlock* block = BlockOf(object_);
  block->signalled.store(1, std::memory_order_release);
  // Every waiter wakes, also for an auto-reset event: one of them takes the
  // signal and the others sleep again, so a woken waiter that dies before it
  // looks cannot swallow the wake-up.
  ::syscall(SYS_futex, FutexWord(block), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void NamedEvent::Reset() {
  if (!isOpen()) return;
  BlockOf(object_)->signalled.store(0, std::memory_order_release);
}

bool NamedEvent::Wait(std::chrono::nanoseconds timeout) {
  if (!isOpen()) return false;
  EventBlock* block = BlockOf(object_);
  const timespec deadline = DeadlineAfter(timeout);
  for (;;) {
    if (block->manualReset) {
      if (block->signalled.load(std::memory_order_acquire) != 0) return true;
    } else {
      uint32_t expected = 1;
      if (block->signalled.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) return true;
    }
    if (!SleepWhileUnsignalled(block, deadline)) {
      // Out of time: a Set that came with the deadline still counts.
      if (block->manualReset) return block->signalled.load(std::memory_order_acquire) != 0;
      uint32_t expected = 1;
      return block->signalled.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
    }
  }
}

}  // namespace platform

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

void NamedEvent::Close() { object_.Close(); }
bool NamedEvent::isOpen() const { return object_.isMapped(); }
uint64_t NamedEvent::instance() const { return object_.instance(); }
bool NamedEvent::StillNamed() const { return object_.StillNamed(); }

namespace {

// The event is one 64-bit word: its low half is the signal (1 signalled,
// 0 not), waited on with a futex; bit 32 is the mark that Set leaves and
// Reset and Withdraw clear. A waiter keeps no state in the block, so a
// waiter that is killed mid-wait leaves nothing behind that could block a
// later Set or Wait (a process-shared condition variable does: its dead
// waiter's bookkeeping can make the next signal wait forever).
struct EventBlock {
  static constexpr unsigned kReadyMark = 0x7A657632;  // "zev2"
  std::atomic<unsigned> ready;                        // kReadyMark once the rest is set up
  unsigned manualReset;                               // fixed at creation: 1 manual-reset, 0 auto-reset
  std::atomic<uint64_t> word;                         // kSignal | kMark; the futex watches the low half
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the event word must be lock-free");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the futex word is the low half of the event word");

constexpr uint64_t kSignal = 1;
constexpr uint64_t kMark = uint64_t{1} << 32;

EventBlock* BlockOf(const SharedObject& object) { return static_cast<EventBlock*>(object.data()); }

uint32_t* FutexWord(EventBlock* block) { return reinterpret_cast<uint32_t*>(&block->word); }

// Takes the signal: for a manual-reset event just looks; for an auto-reset
// one clears the signal (the mark stays). True when it was signalled.
bool TakeSignal(EventBlock* block) {
  uint64_t seen = block->word.load(std::memory_order_acquire);
  if (block->manualReset) return (seen & kSignal) != 0;
  while ((seen & kSignal) != 0) {
    if (block->word.compare_exchange_weak(seen, seen & ~kSignal, std::memory_order_acq_rel)) return true;
  }
  return false;
}

// Sleeps while the signal still reads 0, until woken or `deadline`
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

bool NamedEvent::Create(const std::string& objectName, ResetMode mode, std::string& error,
                        uint64_t instance) {
  auto setUp = [mode](EventBlock& block) {
    block.manualReset = mode == ResetMode::kManual ? 1 : 0;
    block.word.store(0, std::memory_order_relaxed);
    return 0;
  };
  return CreateBlock<EventBlock>(object_, objectName, instance, "event", setUp, error);
}

bool NamedEvent::Open(const std::string& objectName) { return OpenBlock<EventBlock>(object_, objectName); }

bool NamedEvent::Open(const ObjectFolderHandle& folder, const std::string& objectName) {
  return OpenBlock<EventBlock>(object_, folder, objectName);
}

void NamedEvent::Set() {
  if (!isOpen()) return;
  EventBlock* block = BlockOf(object_);
  block->word.fetch_or(kSignal | kMark, std::memory_order_acq_rel);
  // Every waiter wakes, also for an auto-reset event: one of them takes the
  // signal and the others sleep again, so a woken waiter that dies before it
  // looks cannot swallow the wake-up.
  ::syscall(SYS_futex, FutexWord(block), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void NamedEvent::Reset() {
  if (!isOpen()) return;
  BlockOf(object_)->word.store(0, std::memory_order_release);
}

bool NamedEvent::Withdraw() {
  if (!isOpen()) return false;
  EventBlock* block = BlockOf(object_);
  uint64_t seen = block->word.load(std::memory_order_acquire);
  while ((seen & kSignal) != 0) {
    if (block->word.compare_exchange_weak(seen, 0, std::memory_order_acq_rel)) return true;
  }
  return false;
}

bool NamedEvent::SetSinceReset() const {
  return isOpen() && (BlockOf(object_)->word.load(std::memory_order_acquire) & kMark) != 0;
}

bool NamedEvent::Wait(std::chrono::nanoseconds timeout) {
  if (!isOpen()) return false;
  EventBlock* block = BlockOf(object_);
  if (TakeSignal(block)) return true;
  const timespec deadline = DeadlineAfter(timeout);
  for (;;) {
    // Out of time: a Set that came with the deadline still counts.
    if (!SleepWhileUnsignalled(block, deadline)) return TakeSignal(block);
    if (TakeSignal(block)) return true;
  }
}

}  // namespace platform

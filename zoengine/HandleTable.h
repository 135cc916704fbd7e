#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace zoengine {

// A table of shared objects reached through handles that are numbers, never
// pointers. A handle packs the object's slot with the slot's generation,
// which changes whenever the slot is filled, so a handle that was closed
// (stale) or made up (forged) finds nothing instead of another object.
//
// Objects are held by shared_ptr: `Find` hands out a share, so an object
// that `Remove` takes out of the table lives on until the last caller that
// found it is done with it. All operations are thread-safe.
template <typename T>
class HandleTable {
 public:
  // Slots 1 to kSlots - 1 hold objects; no handle is 0 or negative.
  static constexpr int32_t kSlots = 128;

  HandleTable() = default;
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // Puts `object` in a free slot and returns its handle (> 0), or 0 when
  // every slot is taken.
  int32_t Add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int32_t slot = 1; slot < kSlots; ++slot) {
      Entry& entry = entries_[slot];
      if (entry.object) continue;
      entry.generation = entry.generation >= kMaxGeneration ? 1 : entry.generation + 1;
      entry.object = std::move(object);
      return entry.generation * kSlots + slot;
    }
    return 0;
  }

  // The object that `handle` names, or null when the handle is not open.
  std::shared_ptr<T> Find(int32_t handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t slot = SlotOf(handle);
    return slot != 0 ? entries_[slot].object : nullptr;
  }

  // Takes the object that `handle` names out of the table and returns it,
  // or null when the handle is not open. The handle is stale from then on.
  std::shared_ptr<T> Remove(int32_t handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t slot = SlotOf(handle);
    return slot != 0 ? std::move(entries_[slot].object) : nullptr;
  }

 private:
  // Generations run from 1 to kMaxGeneration and then start again at 1,
  // so every handle stays a positive 32-bit number.
  static constexpr int32_t kMaxGeneration = INT32_MAX / kSlots;

  struct Entry {
    int32_t generation = 0;     // of the object now (or last) in the slot
    std::shared_ptr<T> object;  // null while the slot is free
  };

  // The slot that `handle` names when that slot is occupied under the
  // handle's generation, else 0. The caller holds mutex_.
  int32_t SlotOf(int32_t handle) const {
    if (handle <= 0) return 0;
    const int32_t slot = handle % kSlots;
    const Entry& entry = entries_[slot];
    return entry.object && entry.generation == handle / kSlots ? slot : 0;
  }

  mutable std::mutex mutex_;
  Entry entries_[kSlots];
};

}  // namespace zoengine

/*
 * Keeps the program-wide count of bytes held in HugeRegions and moves regions from one owner to
 * another; the system-specific half maps and unmaps the room.
 */
#include "script/HugeRegion.h"

#include <atomic>
#include <utility>

#include "script/HugeRegionCount.h"

namespace script {

namespace {

std::atomic<std::size_t> heldBytes{0};

}  // namespace

// A negative change, cast to unsigned, wraps around, so the add subtracts.
void CountHeldBytes(std::ptrdiff_t change) { heldBytes.fetch_add(static_cast<std::size_t>(change)); }

HugeRegion::HugeRegion(HugeRegion&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

HugeRegion& HugeRegion::operator=(HugeRegion&& other) noexcept {
  if (this != &other) {
    // The old room moves into a temporary whose destructor unmaps it and uncounts it before this
    // region takes other's.
    HugeRegion old(std::move(*this));
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

std::size_t HugeRegionBytes() { return heldBytes.load(); }

}  // namespace script

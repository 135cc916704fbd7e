#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "script/HugeRegion.h"

namespace script {

// Text appended piece by piece, kept in one run of bytes. Up to 2 MiB it
// lives on the heap; a bigger text moves into a HugeRegion, so that it is
// mapped 2 MiB at a time. clear() keeps the room for the next text.
class GrowingText {
 public:
  GrowingText() = default;
  GrowingText(const GrowingText&) = delete;
  GrowingText& operator=(const GrowingText&) = delete;
  GrowingText(GrowingText&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        heap_(std::move(other.heap_)),
        region_(std::move(other.region_)) {}
  GrowingText& operator=(GrowingText&& other) noexcept {
    if (this != &other) {
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
      heap_ = std::move(other.heap_);
      region_ = std::move(other.region_);
    }
    return *this;
  }

  // The bytes; valid until the next append or the text's end.
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  char operator[](std::size_t index) const { return data_[index]; }
  std::string_view view() const { return std::string_view(data_, size_); }

  void append(std::string_view piece) {
    if (piece.size() > capacity_ - size_) Grow(size_ + piece.size());
    if (!piece.empty()) std::memcpy(data_ + size_, piece.data(), piece.size());
    size_ += piece.size();
  }
  void clear() { size_ = 0; }

  // Gives back a big text's room past its last byte (to a whole page), as
  // for a text that is complete. Small room on the heap is kept; a later
  // append that does not fit moves the text as usual.
  void ShrinkToFit() {
    if (!region_.data()) return;
    region_.ShrinkTo(size_);
    data_ = region_.data();
    capacity_ = region_.size();
  }

 private:
  void Grow(std::size_t needed) {
    const std::size_t capacity = std::max(needed, 2 * capacity_);
    std::unique_ptr<char[]> heap;
    HugeRegion region;
    char* room;
    if (capacity <= HugeRegion::kAlignment) {
      heap = std::make_unique_for_overwrite<char[]>(capacity);
      room = heap.get();
    } else {
      region = HugeRegion(capacity);
      room = region.data();
    }
    if (size_ > 0) std::memcpy(room, data_, size_);
    data_ = room;
    capacity_ = heap ? capacity : region.size();
    heap_ = std::move(heap);
    region_ = std::move(region);
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::unique_ptr<char[]> heap_;  // the room while it is small
  HugeRegion region_;             // the room once it is big
};

}  // namespace script

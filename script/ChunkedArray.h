#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "script/HugeRegion.h"

namespace script {

// A growing array of trivially copyable records kept in chunks of
// 2^kChunkBits, so that growing never copies or doubles what is there and
// an index costs a shift and a mask. The first 2 MiB of chunks come from
// the heap; past that, the chunks are cut from HugeRegions, so that a big
// input's records are mapped 2 MiB at a time. clear() keeps the chunks for
// the next fill; ShrinkToFit() gives back the region room past the last
// record; Release() gives them all back.
template <typename T, int kChunkBits>
class ChunkedArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](std::size_t index) { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
  const T& operator[](std::size_t index) const {
    return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
  }

  void push_back(const T& value) {
    if ((size_ >> kChunkBits) == chunks_.size()) AddChunk();
    (*this)[size_++] = value;
  }

  void clear() { size_ = 0; }
  void Release() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    heapChunks_.clear();
    heapChunks_.shrink_to_fit();
    regions_.clear();
    regions_.shrink_to_fit();
    size_ = 0;
  }

  // Gives back the chunks past the one holding the last record, when they
  // lie in regions: whole regions, and the rest of the last region kept
  // (to a whole page). Records stay where they are; growing again takes a
  // new region.
  void ShrinkToFit() {
    const std::size_t kept = std::max((size_ + kChunkSize - 1) >> kChunkBits, heapChunks_.size());
    while (!regions_.empty() && regions_.back().firstChunk >= kept) regions_.pop_back();
    chunks_.resize(kept);
    if (!regions_.empty()) {
      Region& last = regions_.back();
      last.room.ShrinkTo((kept - last.firstChunk) * kChunkBytes);
    }
  }

 private:
  static constexpr std::size_t kChunkBytes = sizeof(T) * kChunkSize;
  static_assert(kChunkBytes <= HugeRegion::kAlignment);
  static constexpr std::size_t kHeapChunks =
      HugeRegion::kAlignment / kChunkBytes > 0 ? HugeRegion::kAlignment / kChunkBytes : 1;

  void AddChunk() {
    if (chunks_.size() < kHeapChunks) {
      heapChunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunkSize));
      chunks_.push_back(heapChunks_.back().get());
      return;
    }
    // A new region when the last has no room for one more chunk: it is full,
    // or ShrinkToFit cut it down.
    if (regions_.empty() ||
        regions_.back().room.size() < (chunks_.size() - regions_.back().firstChunk + 1) * kChunkBytes)
      regions_.push_back(Region{HugeRegion(HugeRegion::kAlignment), chunks_.size()});
    // The region's zeroed bytes are the records: T is trivially copyable.
    Region& region = regions_.back();
    char* room = region.room.data() + (chunks_.size() - region.firstChunk) * kChunkBytes;
    chunks_.push_back(reinterpret_cast<T*>(room));
  }

  struct Region {
    HugeRegion room;
    std::size_t firstChunk;  // the index in chunks_ of its first chunk
  };

  std::vector<T*> chunks_;  // every chunk in order: the heap's, then the regions'
  std::vector<std::unique_ptr<T[]>> heapChunks_;
  std::vector<Region> regions_;
  std::size_t size_ = 0;
};

}  // namespace script

#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace script {

// A growing array of trivially copyable records kept in chunks of
// 2^kChunkBits, so that growing never copies or doubles what is there and
// an index costs a shift and a mask. clear() keeps the chunks for the next
// fill; Release() gives them back.
template <typename T, int kChunkBits>
class ChunkedArray {
 public:
  static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](std::size_t index) { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
  const T& operator[](std::size_t index) const {
    return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
  }

  void push_back(const T& value) {
    if ((size_ >> kChunkBits) == chunks_.size())
      chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunkSize));
    (*this)[size_++] = value;
  }

  void clear() { size_ = 0; }
  void Release() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    size_ = 0;
  }

 private:
  std::vector<std::unique_ptr<T[]>> chunks_;
  std::size_t size_ = 0;
};

}  // namespace script

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "script/ChunkedArray.h"

namespace script {

// A growing array of records that each hold kColumns 32-bit numbers which
// never fall from one record to the next (offsets, indices, running
// positions) and one trivially copyable `Extra`. Each group of kGroupSize
// records keeps its first record's numbers whole, beside the group's
// records; a record keeps only how far each of its numbers is past those,
// in two bytes. A record whose distance does not fit (its group spans
// 64 KiB or more: a very long token or line) keeps its numbers whole in a
// short side list. So a record costs
// 2 * kColumns bytes and its Extra, where whole numbers would take four
// bytes each.
//
// Numbers are set once, by push_back; the Extra stays writable.
template <int kColumns, typename Extra>
class RisingRecords {
  static_assert(std::is_trivially_copyable_v<Extra>);
  static_assert(alignof(Extra) == 1, "a record is packed to the byte");

 public:
  using Numbers = std::array<std::uint32_t, kColumns>;
  static constexpr std::size_t kGroupSize = 64;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Appends a record; its numbers must be at least those of the first
  // record of its group (every kGroupSize-th record starts one).
  void push_back(const Numbers& numbers, const Extra& extra) {
    const std::size_t index = size_;
    if (index % kGroupSize == 0) {
      groups_.push_back(Group());
      last_ = &groups_[index / kGroupSize];
      last_->first = numbers;
    }
    Group& group = *last_;
    Entry& entry = group.entries[index % kGroupSize];
    entry.extra = extra;
    bool far = false;
    for (int c = 0; c < kColumns; ++c) far = far || numbers[c] - group.first[c] >= kFar;
    for (int c = 0; c < kColumns; ++c) {
      const auto distance = static_cast<std::uint16_t>(far ? kFar : numbers[c] - group.first[c]);
      std::memcpy(entry.distance + 2 * c, &distance, sizeof distance);
    }
    if (far) far_.emplace_back(static_cast<std::uint32_t>(index), numbers);
    ++size_;
  }

  // Number `column` of record `index`.
  std::uint32_t Number(std::size_t index, int column) const {
    Extra unused;
    return Number(index, column, unused);
  }

  // The same, and the record's Extra in `extra`, from one look at the record.
  std::uint32_t Number(std::size_t index, int column, Extra& extra) const {
    const Group& group = groups_[index / kGroupSize];
    const Entry& entry = group.entries[index % kGroupSize];
    extra = entry.extra;
    std::uint16_t distance;
    std::memcpy(&distance, entry.distance + 2 * column, sizeof distance);
    if (distance == kFar) [[unlikely]]
      return FarNumber(index, column);
    return group.first[column] + distance;
  }

  Extra& extra(std::size_t index) { return groups_[index / kGroupSize].entries[index % kGroupSize].extra; }
  const Extra& extra(std::size_t index) const {
    return groups_[index / kGroupSize].entries[index % kGroupSize].extra;
  }

  // Empties the array, keeping its room for the next fill.
  void clear() {
    groups_.clear();
    far_.clear();
    size_ = 0;
  }
  // Gives back room past the last group (ChunkedArray::ShrinkToFit).
  void ShrinkToFit() { groups_.ShrinkToFit(); }

 private:
  static constexpr std::uint32_t kFar = 0xFFFF;  // the distance of a record kept whole

  struct Entry {
    unsigned char distance[2 * kColumns];  // a std::uint16_t per column
    Extra extra;
  };
  struct Group {
    Numbers first;  // the numbers of the group's first record
    Entry entries[kGroupSize];
  };
  // Groups per chunk: some 16 KiB of them.
  static constexpr int kGroupBits = sizeof(Group) <= 256 ? 6 : 5;

  // Kept out of line, so that Number stays small enough to inline.
  [[gnu::noinline]] std::uint32_t FarNumber(std::size_t index, int column) const {
    const auto at = std::lower_bound(far_.begin(), far_.end(), index,
                                     [](const auto& entry, std::size_t i) { return entry.first < i; });
    return at->second[column];
  }

  ChunkedArray<Group, kGroupBits> groups_;
  Group* last_ = nullptr;  // the group the next record joins unless it starts one
  std::size_t size_ = 0;
  std::vector<std::pair<std::uint32_t, Numbers>> far_;  // records kept whole, by index
};

}  // namespace script

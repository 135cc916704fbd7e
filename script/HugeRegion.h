#pragma once

#include <cstddef>

namespace script {

// Room for a checker's large storage, taken straight from the kernel as
// anonymous memory aligned to 2 MiB and marked for transparent huge pages,
// so that the first touch of each 2 MiB maps it whole instead of page by
// page. Where the kernel does not give huge pages (they are off, or the
// advice is refused) the room is ordinary memory and works the same.
// The room starts zeroed and is given back when the region is destroyed,
// or in part by ShrinkTo.
class HugeRegion {
 public:
  static constexpr std::size_t kAlignment = std::size_t{2} << 20;

  HugeRegion() = default;
  // At least `bytes` of room (rounded up to whole 2 MiB); throws
  // std::bad_alloc when the kernel has none.
  explicit HugeRegion(std::size_t bytes);
  ~HugeRegion();
  HugeRegion(HugeRegion&& other) noexcept;
  HugeRegion& operator=(HugeRegion&& other) noexcept;
  HugeRegion(const HugeRegion&) = delete;
  HugeRegion& operator=(const HugeRegion&) = delete;

  // Gives back the room past the first `bytes` (rounded up to whole
  // pages); the bytes kept stay as they are. Nothing when `bytes` is not
  // less than size().
  void ShrinkTo(std::size_t bytes);

  // The room; null for an empty region. Valid until the region is
  // destroyed or moved from.
  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Advises transparent huge pages for the whole 2 MiB-aligned stretches of
// the heap room [room, room + size) that the caller owns, when it spans at
// least kAdviseFrom; only advice, refused or not the room works the same.
inline constexpr std::size_t kAdviseFrom = std::size_t{4} << 20;
void AdviseHugePages(char* room, std::size_t size);

// Bytes held in HugeRegions by the whole program now (for measuring).
std::size_t HugeRegionBytes();

}  // namespace script

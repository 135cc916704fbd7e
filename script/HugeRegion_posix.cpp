/*
 * Takes HugeRegion room from the kernel with mmap and aligns it to 2 MiB by cutting the slack off
 * a larger mapping. It then advises huge pages for the room. Every byte gained or given back goes
 * through CountHeldBytes, so HugeRegionBytes follows the mappings.
 */
#include "script/HugeRegion.h"
#include "script/HugeRegionCount.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace script {

HugeRegion::HugeRegion(std::size_t bytes) {
  if (bytes == 0) return;
  // Leaves headroom for the rounding and the extra alignment added below, so neither sum
  // overflows.
  if (bytes > SIZE_MAX - 2 * kAlignment) throw std::bad_alloc();
  // Rounds up to whole 2 MiB: a request for 3 MiB gives 4 MiB.
  const std::size_t size = (bytes + kAlignment - 1) & ~(kAlignment - 1);
  // Map one alignment more than needed, then give back what lies before
  // the first 2 MiB boundary and after the room.
  const std::size_t mapped = size + kAlignment;
  void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(base);
  const std::uintptr_t aligned = (start + kAlignment - 1) & ~(std::uintptr_t{kAlignment} - 1);
  if (aligned > start) munmap(base, aligned - start);
  // The part past the room: with start 1 MiB past a boundary, aligned is 1 MiB further on, and the
  // tail is the remaining 1 MiB.
  const std::size_t tail = start + mapped - (aligned + size);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
  data_ = reinterpret_cast<char*>(aligned);
  size_ = size;
  // Only advice: refused, the room is ordinary pages.
  madvise(data_, size_, MADV_HUGEPAGE);
  CountHeldBytes(static_cast<std::ptrdiff_t>(size_));
}

HugeRegion::~HugeRegion() {
  if (data_ == nullptr) return;
  munmap(data_, size_);
  CountHeldBytes(-static_cast<std::ptrdiff_t>(size_));
}

void HugeRegion::ShrinkTo(std::size_t bytes) {
  static const auto kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  if (bytes >= size_) return;
  // Rounds up to whole pages: 1 MiB + 1 with 4 KiB pages keeps 1 MiB + 4 KiB.
  const std::size_t kept = (bytes + kPage - 1) / kPage * kPage;
  if (kept >= size_) return;
  munmap(data_ + kept, size_ - kept);
  CountHeldBytes(-static_cast<std::ptrdiff_t>(size_ - kept));
  size_ = kept;
  // A region shrunk to nothing is empty, so the destructor does not unmap it again.
  if (size_ == 0) data_ = nullptr;
}

void AdviseHugePages(char* room, std::size_t size) {
  if (size < kAdviseFrom) return;
  const auto start = reinterpret_cast<std::uintptr_t>(room);
  const std::uintptr_t mask = std::uintptr_t{HugeRegion::kAlignment} - 1;
  const std::uintptr_t first = (start + mask) & ~mask;
  // Only the whole 2 MiB stretches inside the room are advised, from the first boundary at or
  // after its start to the last boundary before its end.
  const std::uintptr_t end = (start + size) & ~mask;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace script

#include <windows.h>

#include <cstdint>
#include <new>
#include <utility>

#include "script/HugeRegion.h"
#include "script/HugeRegionCount.h"

// Windows: the room is committed from a reservation one alignment larger,
// so that it starts on a 2 MiB boundary as on Linux. Windows gives large
// pages only to a privileged process, so there is no advice to give.

namespace script {

HugeRegion::HugeRegion(std::size_t bytes) {
  if (bytes == 0) return;
  if (bytes > SIZE_MAX - 2 * kAlignment) throw std::bad_alloc();
  const std::size_t size = (bytes + kAlignment - 1) & ~(kAlignment - 1);
  void* base = ::VirtualAlloc(nullptr, size + kAlignment, MEM_RESERVE, PAGE_NOACCESS);
  if (base == nullptr) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(base);
  const std::uintptr_t aligned = (start + kAlignment - 1) & ~(std::uintptr_t{kAlignment} - 1);
  if (::VirtualAlloc(reinterpret_cast<void*>(aligned), size, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
    ::VirtualFree(base, 0, MEM_RELEASE);
    throw std::bad_alloc();
  }
  data_ = reinterpret_cast<char*>(aligned);
  size_ = size;
  CountHeldBytes(static_cast<std::ptrdiff_t>(size_));
}

HugeRegion::~HugeRegion() {
  if (data_ == nullptr) return;
  MEMORY_BASIC_INFORMATION region{};
  void* reservation = ::VirtualQuery(data_, &region, sizeof region) != 0 ? region.AllocationBase : nullptr;
  if (reservation != nullptr) ::VirtualFree(reservation, 0, MEM_RELEASE);
  CountHeldBytes(-static_cast<std::ptrdiff_t>(size_));
}

void HugeRegion::ShrinkTo(std::size_t bytes) {
  SYSTEM_INFO system;
  ::GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
  if (bytes >= size_) return;
  const std::size_t kept = (bytes + page - 1) / page * page;
  if (kept >= size_) return;
  if (kept == 0) {
    // Nothing kept: the region is empty, as a default-made one.
    HugeRegion emptied(std::move(*this));
    return;
  }
  // The rest of the reservation stays until the destructor, which finds it
  // by the room's start.
  ::VirtualFree(data_ + kept, size_ - kept, MEM_DECOMMIT);
  CountHeldBytes(-static_cast<std::ptrdiff_t>(size_ - kept));
  size_ = kept;
}

void AdviseHugePages(char* /*room*/, std::size_t /*size*/) {}

}  // namespace script
